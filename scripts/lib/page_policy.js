'use strict';
// The page's Content-Security-Policy, made from the page as built (run by
// scripts/build-web.sh):
//
//   node scripts/lib/page_policy.js PAGE PROGRAM_JS
//
// writes into PAGE, in place of @NAVOJNA_CONTENT_SECURITY_POLICY@, a policy
// that lets the page run only what it holds itself: each of its inline
// scripts and styles by its SHA-256, the program's script (PROGRAM_JS, which
// the page unpacks and runs as an inline script) by its SHA-256, and the
// program's WebAssembly ('wasm-unsafe-eval', which allows compiling
// WebAssembly and nothing of JavaScript's eval). Nothing may be fetched, framed or sent.
// The data blocks (<script type="application/gzip">) are never run, so need
// no hash. A style attribute or an inline event handler would be refused by
// such a policy: the build fails on one, naming it.

const crypto = require('node:crypto');
const fs = require('node:fs');

const placeholder = '@NAVOJNA_CONTENT_SECURITY_POLICY@';

function fail(message) {
  process.stderr.write(`page_policy.js: ${message}\n`);
  process.exit(1);
}

// The source expression of a text as the browser hashes it: its UTF-8 bytes.
function hashOf(text) {
  return `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

// The policy for page (its text, placeholder included) whose program's script
// is programScript.
function policyFor(page, programScript) {
  const scripts = [];
  for (const [, attributes = '', body] of page.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script>/g)) {
    if (/\ssrc=/.test(attributes)) fail(`a script from a file: <script${attributes}>`);
    const type = /\stype="([^"]*)"/.exec(attributes);
    if (type && type[1] !== 'text/javascript') continue; // a data block
    scripts.push(hashOf(body));
  }
  const styles = [...page.matchAll(/<style(\s[^>]*)?>([\s\S]*?)<\/style>/g)].map(([, , body]) => hashOf(body));
  const refused = /<[a-z][^>]*\s(style|on[a-z]+)=[^>]*>/i.exec(page);
  if (refused) fail(`the policy would refuse this attribute; set it from a script or a style sheet: ${refused[0]}`);
  if (scripts.length === 0) fail('the page has no script of its own');
  return [
    "default-src 'none'",
    `script-src ${[...scripts, hashOf(programScript)].join(' ')} 'wasm-unsafe-eval'`,
    `style-src ${styles.join(' ') || "'none'"}`,
    'img-src data:', // the icon, which the page holds as a data: address
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

function main() {
  const [pagePath, programPath] = process.argv.slice(2);
  if (!pagePath || !programPath) fail('usage: node scripts/lib/page_policy.js PAGE PROGRAM_JS');
  const page = fs.readFileSync(pagePath, 'utf8');
  if (page.split(placeholder).length !== 2) fail(`${pagePath} must hold ${placeholder} once`);
  // The page runs the program's script as TextDecoder decodes it: UTF-8.
  const program = new TextDecoder('utf-8', { fatal: true }).decode(fs.readFileSync(programPath));
  fs.writeFileSync(pagePath, page.replace(placeholder, policyFor(page, program)));
}

main();
