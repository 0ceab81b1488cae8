#!/usr/bin/env python3
"""Checks that the package's texts tell the truth about the programs.

  packaged_files_test.py SOURCE_DIR CONVERTER [WINDOW]

- Each manual page's OPTIONS section lists exactly the options that the
  program's --help lists; every option missing on one side is named.
- The manual pages carry the converter's --version.
- The AppStream metadata offers the MIME types of the desktop entry, names the
  entry as its launchable and lists the version as a release.
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

OPTION = re.compile(r"^--?[A-Za-z0-9][A-Za-z0-9-]*")


def leading_options(text):
    """The option names at the start of a line of option text: "-c, --cell-size N  ..."
    gives {"-c", "--cell-size"}; the first word that is not an option ends them."""
    names = set()
    for word in text.replace(",", " ").split():
        match = OPTION.match(word)
        if not match:
            break
        names.add(match.group(0))
    return names


def help_options(program):
    """Options of the lines of `program --help` that start (after spaces) with a dash."""
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in usage.splitlines():
        if line[:1].isspace() and line.lstrip().startswith("-"):
            names |= leading_options(line)
    return names


def roff_text(line):
    """A roff line as it reads: font escapes dropped, \\- as a dash."""
    return re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-")


def man_sections(page):
    sections, current = {}, None
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip().strip('"')
            sections[current] = []
        elif current is not None:
            sections[current].append(line)
    return sections


def man_options(page):
    """Options named by the tag line of each .TP paragraph in the OPTIONS section."""
    lines = man_sections(page).get("OPTIONS", [])
    names = set()
    for before, tag in zip(lines, lines[1:]):
        if before.strip() == ".TP":
            names |= leading_options(roff_text(tag))
    return names


def man_version(page):
    header = next(line for line in page.read_text(encoding="utf-8").splitlines()
                  if line.startswith(".TH "))
    match = re.search(r'"Mosaiku ([^"]+)"', header)
    return match.group(1) if match else None


def main():
    source = Path(sys.argv[1])
    programs = {"mosaiku-convert": sys.argv[2]}
    if len(sys.argv) > 3:
        programs["mosaiku"] = sys.argv[3]
    version = subprocess.run([programs["mosaiku-convert"], "--version"], capture_output=True,
                             text=True, check=True).stdout.split()[-1]
    faults = []

    for name, program in programs.items():
        page = source / "packaging" / "man" / f"{name}.1"
        in_help, in_page = help_options(program), man_options(page)
        # "--" ends the options; the usage text need not list it.
        in_page.discard("--")
        for option in sorted(in_help - in_page):
            faults.append(f"{page.name}: OPTIONS lacks {option} (listed by {name} --help)")
        for option in sorted(in_page - in_help):
            faults.append(f"{page.name}: OPTIONS lists {option}, which {name} --help does not")
        if man_version(page) != version:
            faults.append(f'{page.name}: .TH names "Mosaiku {man_version(page)}", '
                          f"the programs are version {version}")

    if "mosaiku" in programs:
        entry = source / "packaging" / "mosaiku.desktop"
        fields = dict(line.split("=", 1) for line in entry.read_text(encoding="utf-8").splitlines()
                      if "=" in line)
        entry_types = {t for t in fields.get("MimeType", "").split(";") if t}
        metainfo = next((source / "packaging").glob("*.metainfo.xml"))
        component = ElementTree.parse(metainfo).getroot()
        offered = {element.text for element in component.iter("mediatype")}
        for mime in sorted(entry_types - offered):
            faults.append(f"{metainfo.name}: <provides> lacks <mediatype>{mime}</mediatype> "
                          f"(in {entry.name}'s MimeType)")
        for mime in sorted(offered - entry_types):
            faults.append(f"{metainfo.name}: <mediatype>{mime}</mediatype> is not in "
                          f"{entry.name}'s MimeType")
        launchables = [element.text for element in component.iter("launchable")]
        if launchables != [entry.name]:
            faults.append(f"{metainfo.name}: launchable {launchables}, the entry is {entry.name}")
        releases = [element.get("version") for element in component.iter("release")]
        if version not in releases:
            faults.append(f"{metainfo.name}: no <release> for version {version}")

    for fault in faults:
        print(fault)
    if not faults:
        print(f"manual pages, desktop entry and AppStream metadata agree with {', '.join(programs)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
