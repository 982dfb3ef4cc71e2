#!/usr/bin/env python3
"""Checks a Debian copyright file in the machine-readable format (copyright-format 1.0).

  check_copyright.py FILE PRODUCT LICENSE

The header names the format and the product; every Files paragraph has a Copyright and a
License whose text is given, inline or in a License paragraph of its own; the paragraph for
all files ("Files: *") comes first and carries LICENSE, the licence the AppStream file declares.
"""
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """Each paragraph as {field: (first line, [continuation lines])}."""
    result = []
    for block in text.split("\n\n"):
        fields, name = {}, None
        for line in block.strip("\n").split("\n"):
            if line.startswith((" ", "\t")) and name:
                fields[name][1].append(line.strip())
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = (value.strip(), [])
            else:
                raise ValueError(f"not a field or a continuation: {line!r}")
        result.append(fields)
    return result


def check(path, product, licence):
    with open(path, encoding="utf-8") as file:
        parsed = paragraphs(file.read())
    header, body = parsed[0], parsed[1:]
    if header.get("Format", ("",))[0] != FORMAT:
        return f"the header's Format is not {FORMAT}"
    if header.get("Upstream-Name", ("",))[0] != product:
        return f"the header's Upstream-Name is not {product}"
    files = [p for p in body if "Files" in p]
    if not files or files[0]["Files"][0] != "*":
        return "the first Files paragraph is not the one for all files (Files: *)"
    if files[0].get("License", ("",))[0] != licence:
        return f"the licence of all files is not {licence}, as the AppStream file says"
    texts = {p["License"][0] for p in body if "Files" not in p and "License" in p}
    for paragraph in files:
        name = paragraph["Files"][0]
        if not paragraph.get("Copyright", ("",))[0]:
            return f"Files: {name} has no Copyright"
        short, text = paragraph.get("License", ("", []))
        if not short or not (text or short in texts):
            return f"Files: {name} has no License with its text"
    return None


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        problem = check(*sys.argv[1:])
    except (OSError, ValueError) as error:
        problem = str(error)
    if problem:
        print(f"{sys.argv[1]}: {problem}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
