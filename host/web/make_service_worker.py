#!/usr/bin/env python3
"""Writes the page's service worker: the template with the build's files and their SHA-256
digests written in, and a version made of them, so that any change of any file is a new
build (and a new sw.js, which the browser installs).

Usage: make_service_worker.py TEMPLATE OUT PAGE_DIR FILE...   (FILE: names in PAGE_DIR)
"""
import hashlib
import json
import os
import sys


def main():
    template, out, page, *names = sys.argv[1:]
    files = {}
    for name in sorted(names):
        with open(os.path.join(page, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    build = json.dumps({"version": version, "files": files}, indent=2, sort_keys=True)
    text = text.replace("@BUILD@", build)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
