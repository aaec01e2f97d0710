#!/bin/sh
# Signs Windows programs in place with Authenticode (osslsigncode, SHA-256), with the certificate
# and key that the environment names; the files are left as they are when it names none.
#   sh packaging/windows/sign.sh FILE...
#   TUMBLET_SIGN_CERT           the code-signing certificate, PEM or DER, with any intermediate
#                               certificates after it in the same PEM file
#   TUMBLET_SIGN_KEY            its private key, PEM or DER
#   TUMBLET_SIGN_PASSWORD       the key's password, if it has one (handed to osslsigncode in a
#                               file of its own, never on its command line)
#   TUMBLET_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server, so that the signature outlives the
#                               certificate; without it the signature carries no time-stamp
set -eu
[ -n "${TUMBLET_SIGN_CERT:-}" ] || exit 0
: "${TUMBLET_SIGN_KEY:?TUMBLET_SIGN_CERT is set, TUMBLET_SIGN_KEY is not}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
options=""
if [ -n "${TUMBLET_SIGN_PASSWORD:-}" ]; then
    (umask 077 && printf '%s' "$TUMBLET_SIGN_PASSWORD" >"$scratch/password")
    options="-readpass $scratch/password"
fi
if [ -n "${TUMBLET_SIGN_TIMESTAMP_URL:-}" ]; then
    options="$options -ts $TUMBLET_SIGN_TIMESTAMP_URL"
fi
for file in "$@"; do
    # shellcheck disable=SC2086 # the options are words of their own
    osslsigncode sign -certs "$TUMBLET_SIGN_CERT" -key "$TUMBLET_SIGN_KEY" $options -h sha256 -n Tumblet -in "$file" \
        -out "$file.signing" </dev/null >"$scratch/log" 2>&1 || {
        cat "$scratch/log" >&2
        rm -f "$file.signing"
        echo "sign.sh: could not sign $file" >&2
        exit 1
    }
    # The signed copy, beside the file, takes its place only when complete.
    mv "$file.signing" "$file"
    echo "Signed: $file"
done
