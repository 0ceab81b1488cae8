#!/usr/bin/env python3
"""Checks that the documents' links lead somewhere.

  doc_links_test.py SOURCE_DIR

Every relative link and picture in README.md and docs/*.md must name a file
of the repository, and a link's #anchor a heading of the file it names (as
the anchors of rendered Markdown are made from headings). Web addresses are
not followed. Every broken link is named with its file and line.
"""
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^\s*```")
INLINE_CODE = re.compile(r"`[^`]*`")
LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def prose_lines(path):
    """(line number, text) of the lines outside fenced code, inline code removed."""
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if not in_fence:
            yield number, INLINE_CODE.sub("", line)


def anchor(heading):
    """The anchor rendered Markdown gives a heading: lower case, punctuation
    dropped, spaces as hyphens."""
    text = re.sub(r"[`*_]", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    seen, found = {}, set()
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if match:
            base = anchor(match.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def faults_of(document, source):
    faults = []
    for number, line in prose_lines(document):
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, fragment = target.partition("#")
            linked = (document.parent / file_part if file_part else document).resolve()
            where = f"{document.relative_to(source)}:{number}: {target}"
            if not linked.exists():
                faults.append(f"{where}: no such file")
            elif source.resolve() not in linked.parents and linked != source.resolve():
                faults.append(f"{where}: outside the repository")
            elif fragment and (linked.suffix != ".md" or fragment not in anchors(linked)):
                faults.append(f"{where}: no heading #{fragment} in {linked.name}")
    return faults


def main():
    source = Path(sys.argv[1])
    documents = [source / "README.md", *sorted((source / "docs").glob("*.md"))]
    faults = [fault for document in documents for fault in faults_of(document, source)]
    for fault in faults:
        print(fault)
    if not faults:
        print(f"every link of {len(documents)} documents leads to its file and heading")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
