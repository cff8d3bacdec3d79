#!/usr/bin/env python3
"""template_literal.py TEMPLATE OUTPUT

The Meson build's way of making a template's .inc file: the same bytes as
template_literal.cmake writes for the CMake build. The text of TEMPLATE,
with LF line ends, as C++ raw string literals that joined give it back, each
of at most 4,000 bytes (well within MSVC's 16,380 characters). Run by the
build, with the Python that runs Meson, so that a cross build needs no
program of its own to run.
"""
import sys

DELIMITER = b')template"'
PIECE = 4000


def literals(text):
    """The initializer that spells text: one raw literal a piece."""
    text = text.replace(b"\r\n", b"\n")
    if not text:
        return b'""\n'
    return b"".join(
        b'R"template(' + text[start:start + PIECE] + DELIMITER + b"\n"
        for start in range(0, len(text), PIECE))


def main(template, output):
    with open(template, "rb") as source:
        text = source.read()
    if DELIMITER in text.replace(b"\r\n", b"\n"):
        sys.exit(f"{template} holds the literals' delimiter )template\"")
    content = literals(text)
    # Written only when changed, so that the program is not compiled again.
    try:
        with open(output, "rb") as old:
            if old.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(output, "wb") as new:
        new.write(content)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: template_literal.py TEMPLATE OUTPUT")
    main(sys.argv[1], sys.argv[2])
