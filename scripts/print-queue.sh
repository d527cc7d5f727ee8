#!/usr/bin/env bash
# Makes sure the print service runs and has a PDF queue, so that the tests
# can print for real: starts CUPS when it is not running (directly, as there
# may be no service manager) and adds a queue on the cups-pdf printer when
# no such queue exists. cups-pdf writes the PDFs into the folder named by
# "Out" in /etc/cups/cups-pdf.conf. Safe to run again.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

if ! running; then
  $SUDO /usr/sbin/cupsd
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  running || { echo "print-queue: the print service did not start" >&2; exit 1; }
fi

if ! lpstat -v 2>/dev/null | grep -q "cups-pdf:/"; then
  $SUDO lpadmin -p Caloriva-PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  for _ in $(seq 1 100); do
    lpstat -v 2>/dev/null | grep -q "cups-pdf:/" && break
    sleep 0.1
  done
fi
lpstat -v | grep "cups-pdf:/"
