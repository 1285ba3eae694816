#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Keeps the three lists of releases in step with NEWS.md, the players' own.

NEWS.md says what each release brought, newest first, under a heading
"## VERSION (YYYY-MM-DD)". The metainfo's <releases> must list the same
releases in the same order, with the same dates and the same words; the
Debian changelog must have an entry for each (its first entry of a version
dated that day); and the newest release is the project's version.

Usage: tools/check_release_notes.py [--version VERSION] [TREE]
(TREE defaults to the tree this script lives in.) Prints one line per
disagreement and exits 1 if there is any.
"""
import argparse
import email.utils
import os
import re
import sys
import xml.etree.ElementTree as ET

METAINFO = "packaging/io.github.tinderkite.Orlenvault.metainfo.xml"
HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")
CHANGELOG_HEAD = re.compile(r"^orlenvault \(([^)\s]+)\) [^;]+; urgency=\w+\s*$")
CHANGELOG_TRAILER = re.compile(r"^ -- .+ <[^>]+>  (.+)$")


def words(text):
    return " ".join(text.split())


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def read_news(path):
    """[(version, date, text)], in the file's order."""
    releases = []
    for line in open(path, encoding="utf-8"):
        m = HEADING.match(line)
        if m:
            releases.append([m.group(1), m.group(2), ""])
        elif line.startswith("#"):
            continue
        elif releases:
            releases[-1][2] += line
    return [(v, d, words(t)) for v, d, t in releases]


def read_metainfo(path):
    releases = []
    for rel in ET.parse(path).getroot().iter("release"):
        description = rel.find("description")
        text = "" if description is None else " ".join("".join(p.itertext()) for p in description)
        releases.append((rel.get("version"), rel.get("date"), words(text)))
    return releases


def read_changelog(path):
    """[(upstream version, date)] of each entry, newest first."""
    entries = []
    version = None
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        head = CHANGELOG_HEAD.match(line)
        if head:
            version = head.group(1)
            continue
        trailer = CHANGELOG_TRAILER.match(line)
        if trailer:
            if version is None:
                raise ValueError("%s:%d: a sign-off line without its entry" % (path, n))
            when = email.utils.parsedate_to_datetime(trailer.group(1))
            # A Debian revision (1.6-2) packs the same release again.
            upstream = version.rsplit("-", 1)[0] if "-" in version else version
            entries.append((upstream, when.strftime("%Y-%m-%d")))
            version = None
    return entries


def check(tree, project_version):
    problems = []
    news = read_news(os.path.join(tree, "NEWS.md"))
    if not news:
        return ["NEWS.md lists no release (a heading '## VERSION (YYYY-MM-DD)')"]
    for version, date, text in news:
        if not re.fullmatch(r"\d+(\.\d+)+", version):
            problems.append("NEWS.md: %s is not a version of numbers and dots" % version)
        if not text:
            problems.append("NEWS.md: release %s says nothing of what it brought" % version)
    try:
        keys = [version_key(v) for v, _, _ in news]
        if keys != sorted(keys, reverse=True) or len(set(keys)) != len(keys):
            problems.append("NEWS.md: the releases are not newest first, each once")
    except ValueError:
        pass
    if project_version and news[0][0] != project_version:
        problems.append("NEWS.md's newest release is %s, the project's version is %s" %
                        (news[0][0], project_version))

    meta = read_metainfo(os.path.join(tree, METAINFO))
    news_dates = [(v, d) for v, d, _ in news]
    meta_dates = [(v, d) for v, d, _ in meta]
    if meta_dates != news_dates:
        problems.append("the metainfo's releases %s are not NEWS.md's %s" % (meta_dates, news_dates))
    for (version, _, text), (_, _, meta_text) in zip(news, meta):
        if text != meta_text and meta_dates == news_dates:
            problems.append("the metainfo's words for %s differ from NEWS.md's:\n  NEWS.md:  %s\n"
                            "  metainfo: %s" % (version, text, meta_text))

    changelog = read_changelog(os.path.join(tree, "debian/changelog"))
    first_entry = {}
    order = []
    for version, date in changelog:
        if version not in first_entry:
            order.append(version)
        first_entry[version] = date  # the oldest entry of the version wins
    if order != [v for v, _, _ in news]:
        problems.append("debian/changelog's releases %s are not NEWS.md's %s" %
                        (order, [v for v, _, _ in news]))
    else:
        for version, date in news_dates:
            if first_entry[version] != date:
                problems.append("debian/changelog dates %s %s, NEWS.md %s" %
                                (version, first_entry[version], date))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", help="the project's version, which must be the newest release")
    parser.add_argument("tree", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    args = parser.parse_args()
    try:
        problems = check(args.tree, args.version)
    except (OSError, ValueError, ET.ParseError) as e:
        problems = [str(e)]
    for p in problems:
        print("check_release_notes: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
