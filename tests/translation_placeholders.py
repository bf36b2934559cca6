"""Fails when a translation loses or adds a %N placeholder or an escaped line break of its source.

Usage: translation_placeholders.py FILE.ts
"""
import re
import sys
from collections import Counter

MESSAGE = re.compile(r"<message[^>]*>(.*?)</message>", re.S)
SOURCE = re.compile(r"<source>(.*?)</source>", re.S)
TRANSLATION = re.compile(r"<translation([^>]*)>(.*?)</translation>", re.S)
FORM = re.compile(r"<numerusform>(.*?)</numerusform>", re.S)
KEPT = re.compile(r"%\d+|<byte value=\"x[0-9a-fA-F]+\"/>")


def kept(text):
    return Counter(KEPT.findall(text))


def main(path):
    with open(path, encoding="utf-8") as ts:
        messages = MESSAGE.findall(ts.read())
    wrong = []
    for body in messages:
        source = SOURCE.search(body)
        translation = TRANSLATION.search(body)
        if source is None or translation is None or "type=" in translation.group(1):
            continue
        for form in FORM.findall(translation.group(2)) or [translation.group(2)]:
            if kept(form) != kept(source.group(1)):
                wrong.append(f"{source.group(1)}\n  -> {form}")
    for message in wrong:
        print(f"placeholders or line breaks differ:\n  {message}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
