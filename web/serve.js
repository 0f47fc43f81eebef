// A static server for the site on this machine only: node web/serve.js SITE [PORT]
// Port 0 takes a free one; the address it serves is printed on the first line.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

function serve(site, port, host = '127.0.0.1') {
  const root = path.resolve(site);
  const notFound = (response) => response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('Not found\n');
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || request.method !== 'GET' && request.method !== 'HEAD') {
      notFound(response);
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        notFound(response);
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                               'Content-Length': bytes.length, 'Cache-Control': 'no-cache'});
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [site, port = '8018'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node web/serve.js SITE [PORT]');
    process.exit(2);
  }
  serve(site, Number(port)).then((server) => {
    console.log(`Zandrop is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
  }, (error) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
