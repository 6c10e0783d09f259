#!/usr/bin/env bash
# Starts or stops the TLS stand-in services for the Windows tests: makes this
# run's certificates, trusts their CA inside the Wine prefix of the tests (never
# the host's store), and starts one service per certificate plus a plain one,
# each through service-fixture.sh in a folder of its own (its port in
# stdout.log, its requests in requests.log). The trusted service listens on
# TRUSTED_PORT, which an https build of quorvane.exe names.
# Usage: tls-fixture.sh start|stop SERVICE RUNDIR TRUST_EXE WINE TRUSTED_PORT
set -euo pipefail
action=$1 service=$2 rundir=$3 trust_exe=$4 wine=$5 trusted_port=$6
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/service-fixture.sh
names=(trusted wrong-name untrusted expired plain)

certificate_of() {
  case $1 in
    trusted) echo server ;;
    plain) ;;
    *) echo "$1" ;;
  esac
}

case $action in
  start)
    rm -rf "$rundir/certs"
    "$here/../../tools/make-test-certificates.sh" "$rundir/certs"
    "$wine" "$trust_exe" "$rundir/certs/ca.pem"
    for name in "${names[@]}"; do
      args=() port=0
      if cert=$(certificate_of "$name") && [ -n "$cert" ]; then
        args=(--tls-cert "$rundir/certs/$cert.pem" --tls-key "$rundir/certs/$cert.key")
      fi
      if [ "$name" = trusted ]; then args+=(--redirect-port 0); port=$trusted_port; fi
      "$fixture" start "$service" "$port" "$rundir/$name" "${args[@]}"
    done ;;
  stop)
    for name in "${names[@]}"; do "$fixture" stop "$service" 0 "$rundir/$name"; done ;;
  *) echo "usage: $0 start|stop SERVICE RUNDIR TRUST_EXE WINE TRUSTED_PORT" >&2; exit 2 ;;
esac
