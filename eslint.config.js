'use strict';
// ESLint for the project's JavaScript (scripts/check-style.sh runs it), at
// two language levels:
// - the page (web/) and the program's side of it (src/page_glue/):
//   ECMAScript 2020 scripts in a browser, the level of the oldest browsers
//   that have what the page needs anyway (WebAssembly, DecompressionStream);
//   they are no modules, since the page is one file that opens from disk;
// - the tests and benchmarks (tests/web/, bench/web/) and this file:
//   ECMAScript 2022 CommonJS for Node 18 and later, as Debian ships it.
// src/page_glue/library_window.js is left out: it is an emscripten library,
// whose {{{ }}} macros are expanded by emcc before it is JavaScript.

const js = require('@eslint/js');
const globals = require('globals');

const rules = {
  ...js.configs.recommended.rules,
  'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
  'no-var': 'off',
  eqeqeq: ['error', 'always'],
  strict: ['error', 'global'],
};

module.exports = [
  { ignores: ['src/page_glue/library_window.js', 'build*/**', 'node_modules/**'] },
  {
    files: ['web/**/*.js', 'src/page_glue/**/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // The page's states (web/page_states.js) and the calls between it and
        // the program (src/page_glue/page_calls.json), put before its parts,
        // whose namespaces each part names in a global comment.
        pageStates: 'readonly',
        pageCalls: 'readonly',
        // emscripten's, in the program's script where console.pre.js runs.
        Module: 'writable',
        FS: 'readonly',
      },
    },
    rules,
  },
  // The states are the page's and the tests' (Node reads the same file).
  {
    files: ['web/page_states.js'],
    languageOptions: { globals: { module: 'writable' } },
    rules: { 'no-redeclare': ['error', { builtinGlobals: false }] },
  },
  // The page declares the Module that emscripten's script then finds.
  { files: ['web/page/module.js'], rules: { 'no-redeclare': ['error', { builtinGlobals: false }] } },
  // console.pre.js is a part of emscripten's script, inside its function.
  { files: ['src/page_glue/console.pre.js'], rules: { strict: 'off' } },
  {
    files: ['tests/web/**/*.js', 'bench/web/**/*.js', 'eslint.config.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'commonjs', globals: globals.node },
    rules,
  },
];
