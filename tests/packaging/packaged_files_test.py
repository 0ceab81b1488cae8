#!/usr/bin/env python3
"""Checks that the package's texts tell the truth about the programs.

  packaged_files_test.py SOURCE_DIR CONVERTER [WINDOW]

- Each manual page's OPTIONS section lists exactly the options that the
  program's --help lists; every option missing on one side is named.
- Each option takes the same value in both (N, FILE, #RRGGBB...) and names the
  same ranges ("1 to 50") and defaults ("default 1"): the manual page is where
  the options are described, and --help must not drift from it.
- docs/converter.md shows the converter's --help as it prints it.
- The manual pages carry the converter's --version.
- The AppStream metadata offers the MIME types of the desktop entry, names the
  entry as its launchable and lists the version as a release.
"""
import difflib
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


def usage_text(program):
    return subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout


def help_entries(usage):
    """The option entries of a --help text: a line that starts (after spaces)
    with a dash opens one, the deeper-indented lines after it continue it."""
    entries = []
    for line in usage.splitlines():
        if line[:1].isspace() and line.lstrip().startswith("-"):
            entries.append(line.strip())
        elif entries and entries[-1] is not None and line[:1].isspace() and line.strip():
            entries[-1] += " " + line.strip()
        else:
            entries.append(None)
    return [entry for entry in entries if entry]


def help_options(usage):
    """Options of the lines of a --help text that start (after spaces) with a dash."""
    names = set()
    for entry in help_entries(usage):
        names |= leading_options(entry)
    return names


NAMES = re.compile(r"^--?[A-Za-z0-9][A-Za-z0-9-]*(?:(?:,\s*|\s+)--?[A-Za-z0-9][A-Za-z0-9-]*)*")


def split_entry(text):
    """An entry's option names, its value's placeholder and its description:
    "-c, --cell-size N   cell edge" gives ({"-c", "--cell-size"}, "N", "cell edge").
    The placeholder follows the last name after a single space."""
    names = NAMES.match(text)
    rest = text[names.end():] if names else text
    value = re.match(r"^ (\S+)", rest)
    if value:
        return leading_options(text), value.group(1), rest[value.end():]
    return leading_options(text), "", rest


NUMBER = r"\d+(?:[,.]\d+)*"
FIGURES = re.compile(rf"({NUMBER}) to ({NUMBER})|default:? (#[0-9A-Fa-f]{{6}}|{NUMBER})")


def figures(description):
    """The ranges and defaults a description names, as "1 to 50" and "default 1"."""
    found = set()
    for low, high, default in FIGURES.findall(" ".join(description.split())):
        found.add(f"{low} to {high}" if low else f"default {default}")
    return found


def help_details(usage):
    """For each option of a --help text: its placeholder and figures."""
    details = {}
    for entry in help_entries(usage):
        names, placeholder, description = split_entry(entry)
        for name in names:
            details[name] = (placeholder, figures(description))
    return details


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


def man_entries(page):
    """(tag, description) of each .TP paragraph in the OPTIONS section, as they read."""
    lines = man_sections(page).get("OPTIONS", [])
    entries = []
    for at, line in enumerate(lines[:-1]):
        if line.strip() != ".TP":
            continue
        description = []
        for body in lines[at + 2:]:
            if body.startswith((".TP", ".PP", ".SH")):
                break
            description.append(re.sub(r"^\.[A-Z]+\s*", "", roff_text(body)))
        entries.append((roff_text(lines[at + 1]), " ".join(description)))
    return entries


def man_options(page):
    """Options named by the tag line of each .TP paragraph in the OPTIONS section."""
    names = set()
    for tag, _ in man_entries(page):
        names |= leading_options(tag)
    return names


def man_details(page):
    """For each option of the manual page: its placeholder and figures."""
    details = {}
    for tag, description in man_entries(page):
        names, placeholder, _ = split_entry(tag)
        for name in names:
            details[name] = (placeholder, figures(description))
    return details


def help_block_faults(document, usage):
    """docs/converter.md must hold the --help text as a fenced block, byte for byte."""
    if not document.exists():
        return [f"{document.name} is missing: it shows mosaiku-convert --help"]
    text = document.read_text(encoding="utf-8")
    blocks = re.findall(r"^```\n(.*?)^```$", text, flags=re.M | re.S)
    shown = next((block for block in blocks if block.startswith("Usage: mosaiku-convert")), None)
    if shown is None:
        return [f"{document.name}: no block showing mosaiku-convert --help"]
    if shown != usage:
        difference = difflib.unified_diff(shown.splitlines(), usage.splitlines(), document.name,
                                          "mosaiku-convert --help", lineterm="", n=0)
        return [f"{document.name}: the block of --help differs from what the program prints:\n"
                + "\n".join(difference)]
    return []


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
        usage = usage_text(program)
        in_help, in_page = help_options(usage), man_options(page)
        # "--" ends the options; the usage text need not list it.
        in_page.discard("--")
        for option in sorted(in_help - in_page):
            faults.append(f"{page.name}: OPTIONS lacks {option} (listed by {name} --help)")
        for option in sorted(in_page - in_help):
            faults.append(f"{page.name}: OPTIONS lists {option}, which {name} --help does not")
        helped, described = help_details(usage), man_details(page)
        entries = [leading_options(entry) for entry in help_entries(usage)]

        def label(option):
            """The option as its --help entry names it: "-c, --cell-size"."""
            names = next(names for names in entries if option in names)
            return ", ".join(sorted(names, key=lambda name: (name.startswith("--"), name)))

        for option in sorted(in_help & in_page):
            (help_value, help_figures), (page_value, page_figures) = helped[option], described[option]
            if help_value != page_value:
                faults.append(f"{label(option)}: takes {page_value or 'no value'} in {page.name}, "
                              f"{help_value or 'no value'} in {name} --help")
            for figure in sorted(page_figures - help_figures):
                faults.append(f"{label(option)}: {page.name} says {figure!r}, {name} --help does not")
            for figure in sorted(help_figures - page_figures):
                faults.append(f"{label(option)}: {name} --help says {figure!r}, {page.name} does not")
        if man_version(page) != version:
            faults.append(f'{page.name}: .TH names "Mosaiku {man_version(page)}", '
                          f"the programs are version {version}")
        if name == "mosaiku-convert":
            faults += help_block_faults(source / "docs" / "converter.md", usage)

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

    faults = list(dict.fromkeys(faults))  # an entry's short and long names fault alike
    for fault in faults:
        print(fault)
    if not faults:
        print(f"manual pages, desktop entry and AppStream metadata agree with {', '.join(programs)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
