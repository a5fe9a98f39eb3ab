#!/usr/bin/env python3
"""doc_links_test.py <source folder>

The README and the pages under docs/ hold together: every relative link of README.md and
docs/*.md names a file that exists and, where it carries a #fragment into a Markdown page,
a heading of that page, by the anchor GitHub gives a heading (lower case; every character
but letters, digits, spaces, hyphens and underscores dropped; spaces as hyphens; a repeated
anchor followed by -1, -2, ...). Links inside code (fenced blocks, `spans`) are not links.
And the README stays a front page: at most 300 lines.
"""
import pathlib
import re
import sys
import unittest

ROOT = None

FENCE = re.compile(r"^```.*?^```[ \t]*$", re.M | re.S)
SPAN = re.compile(r"`[^`\n]*`")
# [text](target) and ![alt](target); the target up to a space (a title) or the bracket.
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}[ \t]+(.*?)[ \t#]*$", re.M)


def prose(text):
    """The text without its fenced blocks and code spans."""
    return SPAN.sub("", FENCE.sub("", text))


def anchor(heading):
    """GitHub's anchor of a heading's text (links as their text, code without its ticks)."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading).replace("`", "").strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(text):
    seen, result = {}, set()
    for heading in HEADING.findall(FENCE.sub("", text)):
        base = anchor(heading)
        n = seen.get(base, 0)
        seen[base] = n + 1
        result.add(base if n == 0 else f"{base}-{n}")
    return result


def links(text):
    return [t for t in LINK.findall(prose(text)) if not re.match(r"[a-z][a-z0-9+.-]*:", t, re.I)]


class TheAnchorRule(unittest.TestCase):
    def test_headings_as_github_names_them(self):
        text = "# KRT\n## From C++\n### From C\n## The \"WIC\" road\n## Writing: classes by format\n" \
               "```\n# not a heading\n```\n## `ImReadMex` and [files](files.md)\n## From C\n"
        self.assertEqual(anchors(text), {"krt", "from-c", "from-c-1", "the-wic-road", "writing-classes-by-format",
                                         "imreadmex-and-files", "from-c-2"})

    def test_links_in_code_are_not_links(self):
        text = "[a](a.md) `[b](b.md)`\n```\n[c](c.md)\n```\n[d](https://x.org) [e](e.md#f \"title\")\n"
        self.assertEqual(links(text), ["a.md", "e.md#f"])


class TheDocumentation(unittest.TestCase):
    def setUp(self):
        self.pages = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))

    def test_every_relative_link_resolves(self):
        broken = []
        for page in self.pages:
            for target in links(page.read_text()):
                path, _, fragment = target.partition("#")
                named = (page.parent / path).resolve() if path else page
                if not named.exists():
                    broken.append(f"{page.relative_to(ROOT)}: {target}: no file {named}")
                elif fragment and named.suffix == ".md" and fragment not in anchors(named.read_text()):
                    broken.append(f"{page.relative_to(ROOT)}: {target}: no heading #{fragment} in {named.name}")
        self.assertEqual(broken, [])

    def test_the_readme_is_a_front_page(self):
        self.assertLessEqual(len((ROOT / "README.md").read_text().splitlines()), 300)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[0], file=sys.stderr)
        sys.exit(2)
    ROOT = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
