#!/usr/bin/env bash
# The RFC 3161 timestamp authority the release's signatures are timestamped
# by: WINDOWS_SIGN_TIMESTAMP_URL's, checked against the system's authorities;
# with the vendor's key and none, no timestamp, and a line saying so; with
# the throwaway key, a throwaway authority on loopback
# (timestamp-authority.py, openssl ts -reply), so the timestamped path is
# proved too. Either way keys/timestamp-url holds the address the build signs
# with, keys/timestamp-chain.pem what the timestamps are checked against.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
keys="$run/keys"
log="$logs/openssl.log"

if [ -n "${WINDOWS_SIGN_TIMESTAMP_URL:-}" ]; then
    echo "$WINDOWS_SIGN_TIMESTAMP_URL" >"$keys/timestamp-url"
    cp /etc/ssl/certs/ca-certificates.crt "$keys/timestamp-chain.pem"
    echo "Timestamped by $WINDOWS_SIGN_TIMESTAMP_URL, checked against the system's certificate authorities"
    step_end
    exit 0
fi
if [ "${WINDOWS_SIGN_PKCS12:-}" != "$keys/signing.p12" ]; then
    echo "note: WINDOWS_SIGN_TIMESTAMP_URL is not set: the vendor's signatures carry no timestamp and lapse with the certificate"
    step_end
    exit 0
fi

tsa="$keys/timestamps"
mkdir -m 700 "$tsa"
{
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -utf8 -subj "/CN=Throwaway timestamp root of the Windows proof" \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$tsa/root.key" -out "$tsa/chain.pem"
    openssl req -newkey rsa:2048 -nodes -utf8 -subj "/CN=Throwaway timestamp authority of the Windows proof" \
        -keyout "$tsa/tsa.key" -out "$tsa/tsa.csr"
    openssl x509 -req -days 2 -in "$tsa/tsa.csr" -CA "$tsa/chain.pem" -CAkey "$tsa/root.key" \
        -CAcreateserial -out "$tsa/tsa.pem" -extfile <(
            printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature,nonRepudiation \
                extendedKeyUsage=critical,timeStamping)
} >>"$log" 2>&1 || fail "openssl made no throwaway timestamp authority (see $log)"
rm -f "$tsa/root.key"
echo 01 >"$tsa/serial"
cat >"$tsa/tsa.cnf" <<CONFIG
[ tsa ]
default_tsa = proof
[ proof ]
serial = $tsa/serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.3.6.1.4.1.58765.1.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG
# In a session of its own, so that it outlives this step.
setsid python3 "$project_root/tools/release/windows/timestamp-authority.py" "$tsa" >>"$logs/timestamp-authority.log" 2>&1 &
echo $! >"$keys/timestamp.pid"
wait_until 10 test -s "$tsa/url" || fail "the timestamp authority did not start (see $logs/timestamp-authority.log)"
cp "$tsa/url" "$keys/timestamp-url"
cp "$tsa/chain.pem" "$keys/timestamp-chain.pem"

# One request as osslsigncode makes them, answered and checked.
printf 'the proof' >"$tsa/probe"
openssl ts -query -data "$tsa/probe" -sha256 -cert -out "$tsa/probe.tsq" 2>>"$log"
if python3 -c 'import sys, urllib.request
request = urllib.request.Request(sys.argv[1], open(sys.argv[2], "rb").read(),
                                 {"Content-Type": "application/timestamp-query"})
open(sys.argv[3], "wb").write(urllib.request.urlopen(request, timeout=10).read())' \
        "$(cat "$tsa/url")" "$tsa/probe.tsq" "$tsa/probe.tsr" 2>>"$log" \
    && openssl ts -verify -queryfile "$tsa/probe.tsq" -in "$tsa/probe.tsr" -CAfile "$tsa/chain.pem" >>"$log" 2>&1; then
    pass "a throwaway RFC 3161 timestamp authority on $(cat "$tsa/url"), its answers verifying against its own root"
else
    fail_check "the throwaway timestamp authority's answer does not verify (see $log, $logs/timestamp-authority.log)"
fi
step_end
