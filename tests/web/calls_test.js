'use strict';
// The calls between the page and the program, read from the sources of both
// sides and held against their one list, src/page_glue/page_calls.json. A
// call that one side names and the other lacks would show in a browser only
// as a page that waits for ever, or as a TypeError in its console; here it
// fails with its name. Needs no browser and no build (acorn from Debian).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');

const root = path.join(__dirname, '../..');
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');
const calls = JSON.parse(read('src/page_glue/page_calls.json'));
const pageFiles = fs.readdirSync(path.join(root, 'web/page')).filter((f) => f.endsWith('.js'))
  .map((f) => 'web/page/' + f);
const programFiles = ['src/page_glue/library_window.js', 'src/page_glue/console.pre.js'];
const cFiles = fs.readdirSync(path.join(root, 'src/page_glue')).filter((f) => f.endsWith('.cpp'))
  .map((f) => 'src/page_glue/' + f);

function walk(node, parent, visit) {
  visit(node, parent);
  for (const value of Object.values(node)) {
    for (const child of Array.isArray(value) ? value : [value]) {
      if (child && typeof child.type === 'string') walk(child, node, visit);
    }
  }
}
const keyOf = (property) => property.key.type === 'Identifier' ? property.key.name : property.key.value;
// The object that an immediately called function returns: a namespace's members.
function returned(call) {
  const body = call.callee.body.body;
  return body.find((statement) => statement.type === 'ReturnStatement').argument.properties.map(keyOf);
}

// What the scripts of one side name on Module, and of those what they set;
// and the page's hooks, which the page puts on Module by the list's names.
function sideOf(files) {
  const side = { named: new Map(), set: new Set(), hooks: [] };
  const name = (key, file) => side.named.set(key, side.named.get(key) || file);
  for (const file of files) {
    // An emscripten library's {{{ }}} macros are expanded by emcc at the link.
    const source = read(file).replace(/{{{([^}]|}(?!}))+}}}/g, '0');
    walk(acorn.parse(source, { ecmaVersion: 2020 }), null, (node, parent) => {
      if (node.type === 'MemberExpression' && node.object.type === 'Identifier' && node.object.name === 'Module') {
        if (node.computed && node.property.type !== 'Literal') return; // Module[name]: the hooks below
        const key = node.computed ? node.property.value : node.property.name;
        name(key, file);
        if (parent.type === 'AssignmentExpression' && parent.left === node) side.set.add(key);
      }
      if (node.type === 'VariableDeclarator' && node.id.name === 'Module') {
        let object = node.init;
        while (object.type === 'AssignmentExpression') object = object.right; // var Module = window.Module = {...}
        for (const key of object.properties.map(keyOf)) {
          name(key, file);
          side.set.add(key);
        }
      }
      if (node.type === 'VariableDeclarator' && node.id.name === 'pageHooks') side.hooks = returned(node.init);
    });
  }
  return side;
}
const page = sideOf(pageFiles);
const program = sideOf(programFiles);
const cFunctions = new Set(cFiles.flatMap((file) =>
  [...read(file).matchAll(/^extern "C"[^(]*?\b(\w+)\(/gm)].map((m) => m[1])));

const listed = new Map();
for (const [kind, names] of Object.entries(calls)) {
  for (const name of Object.keys(names)) {
    const key = kind === 'exports' ? '_' + name : name;
    assert.ok(!listed.has(key), `${key} is listed twice in page_calls.json`);
    listed.set(key, kind);
  }
}
const names = (kind) => Object.keys(calls[kind]);
const missing = (wanted, have) => wanted.filter((name) => !have.has(name));

test('the page names on Module only what the list has', () => {
  assert.deepEqual([...page.named].filter(([key]) => !listed.has(key)).map(([key, file]) => `${key} (${file})`), []);
});
test('the program names on Module only what the list has', () => {
  assert.deepEqual([...program.named].filter(([key]) => !listed.has(key)).map(([key, file]) => `${key} (${file})`),
    []);
});
test('each of the page\'s hooks is the page\'s, and the program calls it', () => {
  assert.deepEqual(missing(names('hooks'), new Set(page.hooks)), [], 'hooks that the page lacks');
  assert.deepEqual(page.hooks.filter((hook) => !calls.hooks[hook]), [], 'hooks of the page that the list lacks');
  assert.deepEqual(missing(names('hooks'), program.named), [], 'hooks that the program never calls');
  assert.deepEqual(names('hooks').filter((hook) => program.set.has(hook)), [], 'hooks that the program sets');
});
test('each of the program\'s calls is set by the program and called by the page', () => {
  assert.deepEqual(missing(names('program'), program.set), [], 'calls that the program lacks');
  assert.deepEqual(missing(names('program'), page.named), [], 'calls that the page never makes');
});
test('each exported C function is defined, and called from the page or the program', () => {
  assert.deepEqual(missing(names('exports'), cFunctions), [], 'exports that src/page_glue defines no function for');
  assert.deepEqual([...cFunctions].filter((f) => !calls.exports[f]), [], 'C functions that the list lacks');
  const calledSomewhere = new Set([...page.named.keys(), ...program.named.keys()]);
  assert.deepEqual(names('exports').filter((f) => !calledSomewhere.has('_' + f)), [], 'exports that nothing calls');
});
test('emscripten\'s own fields are the page\'s, the program\'s own ones the program\'s alone', () => {
  assert.deepEqual(missing(names('emscripten'), page.named), [], 'emscripten fields that the page never names');
  assert.deepEqual(missing(names('withinTheProgram'), program.named), [], 'the program\'s own, not named by it');
  assert.deepEqual(names('withinTheProgram').filter((key) => page.named.has(key)), [],
    'the program\'s own, named by the page');
});
