// Shared helpers for the converters that read npm packages.
// The tarball is fetched into a temp folder and checked against a pinned
// integrity hash, so a republished or tampered package can't slip in.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

// Unpacks name@version and returns { dir, cleanup }. Pass an existing
// unpacked "package" folder (or a .tgz) as fromPath to work offline.
function fetchPackage(name, version, integrity, fromPath) {
  if (fromPath && fs.statSync(fromPath).isDirectory()) {
    checkManifest(fromPath, name, version);
    return { dir: fromPath, cleanup() {} };
  }
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'ovra-refdata-'));
  const cleanup = () => fs.rmSync(tmp, { recursive: true, force: true });
  try {
    let tgz = fromPath;
    if (!tgz) {
      const out = execFileSync('npm', ['pack', `${name}@${version}`, '--silent',
        '--pack-destination', tmp], { encoding: 'utf8' });
      tgz = path.join(tmp, out.trim().split('\n').pop());
    }
    const got = 'sha512-' + crypto.createHash('sha512')
      .update(fs.readFileSync(tgz)).digest('base64');
    if (got !== integrity) {
      throw new Error(`${name}@${version}: integrity mismatch (${got})`);
    }
    execFileSync('tar', ['xzf', tgz, '-C', tmp]);
    const dir = path.join(tmp, 'package');
    checkManifest(dir, name, version);
    return { dir, cleanup };
  } catch (e) {
    cleanup();
    throw e;
  }
}

function checkManifest(dir, name, version) {
  const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
  if (pkg.name !== name || pkg.version !== version) {
    throw new Error(`expected ${name}@${version}, found ${pkg.name}@${pkg.version}`);
  }
}

// Our row format: tab separated, empty field = NULL, LF line ends, no BOM.
function writeTsv(file, columns, rows) {
  const clean = (v) => {
    const s = v === null || v === undefined ? '' : String(v);
    if (/[\t\r\n]/.test(s)) throw new Error(`bad character in value ${JSON.stringify(s)}`);
    return s;
  };
  const lines = [columns.join('\t')];
  for (const r of rows) {
    if (r.length !== columns.length) throw new Error(`row width ${r.length} in ${file}`);
    lines.push(r.map(clean).join('\t'));
  }
  fs.writeFileSync(file, lines.join('\n') + '\n', 'utf8');
}

const rowsDir = path.resolve(__dirname, '..', '..', 'data', 'rows');

module.exports = { fetchPackage, writeTsv, rowsDir };
