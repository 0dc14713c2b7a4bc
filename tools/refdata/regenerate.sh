#!/bin/sh
# Rebuilds the TSVs that come from third-party data, then checks all rows.
# Needs node + npm (registry access) and the Debian iso-codes package.
set -e
cd "$(dirname "$0")"
node nationalities.js
node regions.js
python3 countries.py
python3 check_rows.py
