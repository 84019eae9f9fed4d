#!/usr/bin/python3
"""Writes the property-list fixtures of the engine I/O tests with Python's plistlib.

Each fixture NAME.plist comes with NAME.expected: the same data as the reader must return
it, one node per line in file order ("D n" a dictionary of n entries, "K hex" a key,
"A n" an array of n items, "S hex" a text; hex = the UTF-8 bytes in hex). Numbers,
booleans and dates are texts exactly as plistlib writes them; data is its raw bytes.
A few malformed files are derived from plistlib output. Run it from anywhere:
    /usr/bin/python3 tests/engine_io/make_plist_fixtures.py
"""
import datetime
import os
import plistlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def deep_dict(levels):
    node = {"level": levels, "leaf": "bottom"}
    for i in range(levels - 1, 0, -1):
        node = {"level": i, "child": node}
    return node


def deep_array(levels):
    node = ["bottom"]
    for _ in range(levels - 1):
        node = [node]
    return node


NESTED = {
    "title": "Searchlight",
    "russian": "Привет, мир! Ёлка и щи",
    "ключ": "значение",
    "chinese": "探照灯",
    "emoji": "🚀 ✈",
    "escaped": "a < b && c > d; \"quoted\" 'single'",
    "markup": "<string>not a tag</string> &amp; not an entity",
    "multiline": "line one\nline two\n\tindented",
    "spaces": "   ",
    "padded": "  both sides  ",
    "empty": "",
    "integers": [0, 1, -1, 42, 2**31 - 1, -(2**31), 2**53 + 1, 2**63 - 1, -(2**63), 2**64 - 1],
    "reals": [0.0, 0.5, -2.25, 3.141592653589793, 1e-07, 1e20, 123456.789, -0.0],
    "flags": {"yes": True, "no": False},
    "dates": [
        datetime.datetime(2013, 5, 17, 10, 30, 0),
        datetime.datetime(1970, 1, 1),
        datetime.datetime(2038, 1, 19, 3, 14, 8),
    ],
    "blob": bytes(range(256)),
    "blobs": [b"", b"a", b"ab", b"abc", b"\x00\xff\x00"],
    "emptyDict": {},
    "emptyArray": [],
    "geometry": {"position": "{10, 20}", "size": "{ 30.5 , 40 }", "rect": "{{1, 2}, {3, 4}}"},
    "order": {"zeta": 1, "alpha": 2, "mid": 3},
    "mixedArray": ["text", 7, 1.5, True, {"k": "v"}, ["inner"], b"\xff"],
    "deepDict": deep_dict(40),
    "deepArray": deep_array(40),
}

ARRAY_ROOT = ["first", 2, {"third": 3.0}]


def text_of(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, datetime.datetime):
        return "%04d-%02d-%02dT%02d:%02d:%02dZ" % (
            value.year, value.month, value.day, value.hour, value.minute, value.second)
    raise TypeError(value)


def flatten(value, out):
    if isinstance(value, dict):
        out.append("D %d" % len(value))
        for key, item in value.items():
            out.append("K " + key.encode("utf-8").hex())
            flatten(item, out)
    elif isinstance(value, list):
        out.append("A %d" % len(value))
        for item in value:
            flatten(item, out)
    elif isinstance(value, bytes):
        out.append("S " + value.hex())
    elif isinstance(value, str):
        out.append("S " + value.encode("utf-8").hex())
    else:
        out.append("S " + text_of(value).encode("utf-8").hex())


def write_fixture(name, value):
    data = plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=False)
    with open(os.path.join(HERE, name + ".plist"), "wb") as f:
        f.write(data)
    lines = []
    flatten(value, lines)
    with open(os.path.join(HERE, name + ".expected"), "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
    return data


def main():
    os.makedirs(HERE, exist_ok=True)
    nested = write_fixture("nested", NESTED)
    write_fixture("array_root", ARRAY_ROOT)

    # Malformed files, all derived from plistlib output so they stay reproducible.
    with open(os.path.join(HERE, "truncated.plist"), "wb") as f:
        f.write(nested[: len(nested) // 2])
    pair = plistlib.dumps({"a": "x", "b": "y"}, sort_keys=False).decode("utf-8")
    with open(os.path.join(HERE, "key_without_value.plist"), "w", encoding="utf-8") as f:
        f.write(pair.replace("\t<string>y</string>\n", ""))
    html = pair.replace("<plist version=\"1.0\">", "<html>").replace("</plist>", "</html>")
    with open(os.path.join(HERE, "not_a_plist.plist"), "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
