#!/usr/bin/env python3
"""Finishes the linked web page in its folder: the app's manifest and icons beside it, the build's
version and file sizes written into index.html (its loader counts every byte), and the service
worker that keeps the build for visits with no network, named for this build's contents.

   finish_page.py OUT_DIR PAGE_SOURCE_DIR TEXTURES_DIR
"""
import hashlib
import json
import shutil
import sys
from pathlib import Path

# What the loader fetches and counts on its bar.
LOADED = ["index.js", "index.wasm", "index.data"]
# The icons beside the page: the generated name and the name the page uses.
ICONS = [("icon-32.png", "favicon.png"), ("icon-192.png", "icon-192.png"), ("icon-512.png", "icon-512.png"),
         ("icon-maskable-512.png", "icon-maskable-512.png"), ("apple-touch-icon.png", "apple-touch-icon.png")]
PLACEHOLDER = "null /* the build */"


def fail(message):
    print(f"finish_page: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 4:
        fail("usage: finish_page.py OUT_DIR PAGE_SOURCE_DIR TEXTURES_DIR")
    out, source, textures = (Path(a) for a in sys.argv[1:])
    for generated, name in ICONS:
        if not (textures / generated).is_file():
            fail(f"{textures / generated} is missing (texgen paints it)")
        shutil.copyfile(textures / generated, out / name)
    shutil.copyfile(source / "manifest.webmanifest", out / "manifest.webmanifest")

    html_path = out / "index.html"
    html = html_path.read_text(encoding="utf-8")
    if PLACEHOLDER not in html:
        fail(f"{html_path} has no '{PLACEHOLDER}' to fill (was it linked from platform/app/web/shell.html?)")
    sizes = {}
    for name in LOADED:
        if not (out / name).is_file():
            fail(f"{out / name} is missing")
        sizes[name] = (out / name).stat().st_size

    # The version names every byte the page can load, so any change makes a new build.
    cached = ["index.html"] + LOADED + ["manifest.webmanifest"] + [name for _, name in ICONS]
    digest = hashlib.sha256()
    for name in cached:
        if name == "index.html":
            data = html.encode("utf-8")
        else:
            data = (out / name).read_bytes()
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    version = digest.hexdigest()[:16]

    build = json.dumps({"version": version, "files": sizes}, separators=(",", ":"))
    (out / "index.html").write_text(html.replace(PLACEHOLDER, build), encoding="utf-8")
    worker = (source / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("'@BUILD@'", json.dumps(version)).replace("@FILES@", json.dumps(cached))
    temp = out / "sw.js.tmp"
    temp.write_text(worker, encoding="utf-8")
    temp.replace(out / "sw.js")
    print(f"finish_page: build {version}, {len(cached)} files kept for offline play")


if __name__ == "__main__":
    main()
