#!/usr/bin/env bash
# Makes throwaway certificates for the TLS tests in DIR, fresh for each run;
# no key is ever kept in the repository. Usage: make-test-certificates.sh DIR
#   ca.pem                   the test CA, which the tests trust (and nothing else does)
#   server.pem, server.key   for 127.0.0.1, signed by the test CA. Its names are both
#                            IP:127.0.0.1 and DNS:127.0.0.1: Wine's crypt32 ignores IP entries.
#   wrong-name.pem/.key      for another name (other.test), signed by the test CA
#   untrusted.pem/.key       for 127.0.0.1, signed by a second CA that nobody trusts
#   expired.pem/.key         for 127.0.0.1, signed by the test CA, its validity over
# Each leaf file holds the leaf alone, as servers commonly send it.
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"

key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

ca() {  # NAME CN
  key "$1.key"
  openssl req -x509 -new -key "$1.key" -out "$1.pem" -days 30 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

leaf() {  # NAME CA SUBJECT_ALT_NAMES DAYS
  key "$1.key"
  openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=${3##*:}" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
    "$3" >"$1.ext"
  # A negative count of days puts the end before the start: a certificate already expired.
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days "$4" \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}

ca ca "Quorvane test CA"
ca untrusted-ca "Quorvane untrusted test CA"
leaf server ca "IP:127.0.0.1,DNS:127.0.0.1" 30
leaf wrong-name ca "DNS:other.test" 30
leaf untrusted untrusted-ca "IP:127.0.0.1,DNS:127.0.0.1" 30
leaf expired ca "IP:127.0.0.1,DNS:127.0.0.1" -1
rm -f ./*.srl
