#!/usr/bin/env bash
# What the release is signed with and checked against, in the run's keys/
# folder. With the vendor's key (WINDOWS_SIGN_PKCS12 and
# WINDOWS_SIGN_PASSWORD_FILE), the certificate authorities its PKCS#12
# holds; without, a throwaway authority and a code-signing certificate in
# the vendor's name (keys/signing.p12 and keys/password, which the build is
# handed), and a line saying the files are not for publishing. Either way
# keys/chain.pem, and the signer's subject and common name. The password
# goes to openssl as a file (-passin file:), never on a command line.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"

keys="$run/keys"
mkdir -m 700 "$keys"
log="$logs/openssl.log"

# The PEM certificate on the input: its subject as osslsigncode prints it,
# its common name as Windows names the signer.
note_signer() {
    local certificate
    certificate="$(cat)"
    openssl x509 -noout -subject -nameopt compat <<<"$certificate" | sed 's/^subject=//' >"$keys/signer-subject"
    openssl x509 -noout -subject -nameopt multiline <<<"$certificate" \
        | sed -n 's/^ *commonName *= *//p' >"$keys/signer-name"
    [ -s "$keys/signer-subject" ] && [ -s "$keys/signer-name" ]
}

if [ -n "${WINDOWS_SIGN_PKCS12:-}" ]; then
    pkcs12="$WINDOWS_SIGN_PKCS12" password="${WINDOWS_SIGN_PASSWORD_FILE:-}"
    [ -n "$password" ] || fail "WINDOWS_SIGN_PKCS12 is set but WINDOWS_SIGN_PASSWORD_FILE is not"
    { [ -r "$pkcs12" ] && [ -r "$password" ]; } || fail "cannot read WINDOWS_SIGN_PKCS12 or WINDOWS_SIGN_PASSWORD_FILE"
    openssl pkcs12 -in "$pkcs12" -passin "file:$password" -nokeys -cacerts -out "$keys/chain.pem" 2>>"$log" \
        || fail "openssl could not read the authorities in $pkcs12 with its password file (see $log)"
    grep -q 'BEGIN CERTIFICATE' "$keys/chain.pem" \
        || fail "$pkcs12 holds no certificate authority to check the signatures against"
    openssl pkcs12 -in "$pkcs12" -passin "file:$password" -nokeys -clcerts 2>>"$log" | note_signer \
        || fail "no signing certificate in $pkcs12 (see $log)"
    echo "the vendor's own chain" >"$keys/chain-name"
    echo "Signing the Windows files with $pkcs12, checked against the authorities it holds ($(cat "$keys/signer-subject"))"
    step_end
    exit 0
fi

subject="/O=$vendor/CN=$vendor"
{
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -utf8 -subj "/CN=Throwaway authority of the Windows proof" \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$keys/authority.key" -out "$keys/chain.pem"
    openssl req -newkey rsa:2048 -nodes -utf8 -subj "$subject" -keyout "$keys/signer.key" -out "$keys/signer.csr"
    openssl x509 -req -days 2 -in "$keys/signer.csr" -CA "$keys/chain.pem" -CAkey "$keys/authority.key" \
        -CAcreateserial -out "$keys/signer.pem" -extfile <(
            printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature extendedKeyUsage=codeSigning)
    openssl rand -hex 16 >"$keys/password"
    openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" \
        -certfile "$keys/chain.pem" -passout "file:$keys/password" -out "$keys/signing.p12"
} >>"$log" 2>&1 || fail "openssl made no throwaway signing key (see $log)"
rm -f "$keys/authority.key" "$keys/signer.key"
note_signer <"$keys/signer.pem"
echo "the throwaway authority" >"$keys/chain-name"
echo "The Windows files are signed with a throwaway key, made for this run: they are not for publishing"
step_end
