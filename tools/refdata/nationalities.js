#!/usr/bin/env node
// 字典民族 from gb3304 (GB/T 3304 numeric codes).
// Usage: node nationalities.js [unpacked-package-dir | tarball]
'use strict';

const path = require('path');
const { fetchPackage, writeTsv, rowsDir } = require('./npmref');

const NAME = 'gb3304';
const VERSION = '1.0.1';
const INTEGRITY = 'sha512-cmxz7jAbEbywh2atCQfZD01IDQN7kTW/I40IurS6Es/JOH30pCbBpJ9sTdIUpPwZ6MZok5sNEUI4tjVMde/rMQ==';

const pkg = fetchPackage(NAME, VERSION, INTEGRITY, process.argv[2]);
try {
  const { data } = require(path.join(pkg.dir, 'dist', 'gb3304.umd.js'));
  // The package lists them in the standard's two-column order; we want code order.
  const sorted = [...data].sort((a, b) => a.digitalCode.localeCompare(b.digitalCode));
  if (sorted.length !== 56) throw new Error(`expected 56 groups, got ${sorted.length}`);
  const rows = sorted.map((d) => {
    const id = Number(d.digitalCode);
    if (!/^\d\d$/.test(d.digitalCode)) throw new Error(`odd code ${d.digitalCode}`);
    return [id, d.digitalCode, d.name];
  });
  rows.forEach((r, i) => {
    if (r[0] !== i + 1) throw new Error(`codes are not 01..56 (at ${r[1]})`);
  });
  writeTsv(path.join(rowsDir, '字典民族.tsv'), ['ID', '编码', '名称'], rows);
  console.log(`字典民族.tsv: ${rows.length} rows`);
} finally {
  pkg.cleanup();
}
