// Asks Windows whether each file's Authenticode signature holds, as Explorer
// and SmartScreen ask it (WinVerifyTrust, the generic verify action), and who
// signed it. The Windows proof runs it under Wine on the installer and the
// installed files.
//
//   trust_probe REPORT FILE...
//
// Writes one UTF-8 line for each FILE to REPORT: WinVerifyTrust's answer in
// hex (0x00000000 when the signature holds, 0x800B0100 TRUST_E_NOSIGNATURE,
// 0x80096010 TRUST_E_BAD_DIGEST, ...), a tab, the signer's name or "-", a
// tab, the FILE as given. Exits non-zero only when it cannot write REPORT.
// Revocation is not checked: the proof's throwaway certificates have no
// revocation lists to fetch.

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>
#include <string>

namespace {

std::string to_utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));
    return utf8;
}

// The simple display name of the first signer's certificate in the
// verification's state, or "-".
std::string signer_name(HANDLE state)
{
    CRYPT_PROVIDER_DATA *data = WTHelperProvDataFromStateData(state);
    if (!data)
        return "-";
    CRYPT_PROVIDER_SGNR *signer = WTHelperGetProvSignerFromChain(data, 0, FALSE, 0);
    if (!signer)
        return "-";
    CRYPT_PROVIDER_CERT *cert = WTHelperGetProvCertFromChain(signer, 0);
    if (!cert || !cert->pCert)
        return "-";
    wchar_t name[256] = {};
    if (CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256) <= 1)
        return "-";
    return to_utf8(name);
}

struct Verdict
{
    LONG status = 0;
    std::string signer = "-";
};

Verdict verify(const wchar_t *path)
{
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;

    WINTRUST_DATA trust = {};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_NONE;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE: no window may be shown, whatever the policy says.
    const auto noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
    Verdict verdict;
    verdict.status = WinVerifyTrust(noWindow, &action, &trust);
    if (trust.hWVTStateData)
        verdict.signer = signer_name(trust.hWVTStateData);
    // The state the verification opened is closed by asking again.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noWindow, &action, &trust);
    return verdict;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        std::fputs("usage: trust_probe REPORT FILE...\n", stderr);
        return 2;
    }
    std::FILE *report = _wfopen(argv[1], L"wb");
    if (!report)
        return 1;
    for (int i = 2; i < argc; ++i) {
        const Verdict verdict = verify(argv[i]);
        std::fprintf(report, "0x%08lX\t%s\t%s\n", static_cast<unsigned long>(verdict.status),
                     verdict.signer.c_str(), to_utf8(argv[i]).c_str());
    }
    return std::fclose(report) == 0 ? 0 : 1;
}
