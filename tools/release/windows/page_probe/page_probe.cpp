// Writes to REPORT, in UTF-8, the title of the first visible top-level window
// whose title begins with TITLE, then the text of each of its visible child
// windows, one a line; exits 1 when there is no such window or it cannot
// write REPORT. The Windows proof runs it under Wine on each page of the
// installer (tools/release/windows/installer-pages.sh), which has no
// accessibility bus to read them from.
//
//   page_probe REPORT TITLE

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string to_utf8(const std::wstring &text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size - 1));
    return utf8;
}

std::wstring text_of(HWND window)
{
    // Asked by message, as for another process's controls GetWindowText
    // reads only their titles.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    for (auto &c : text)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    return text;
}

struct Search
{
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK find_window(HWND window, LPARAM search)
{
    auto *wanted = reinterpret_cast<Search *>(search);
    if (IsWindowVisible(window) && text_of(window).rfind(wanted->title, 0) == 0) {
        wanted->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect(HWND window, LPARAM texts)
{
    if (IsWindowVisible(window)) {
        const auto text = text_of(window);
        if (!text.empty())
            reinterpret_cast<std::vector<std::wstring> *>(texts)->push_back(text);
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 2;
    Search search {argv[2]};
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
        return 1;
    std::vector<std::wstring> texts {text_of(search.found)};
    EnumChildWindows(search.found, collect, reinterpret_cast<LPARAM>(&texts));
    FILE *report = _wfopen(argv[1], L"wb");
    if (report == nullptr)
        return 1;
    for (const auto &text : texts)
        std::fprintf(report, "%s\n", to_utf8(text).c_str());
    return std::fclose(report) == 0 ? 0 : 1;
}
