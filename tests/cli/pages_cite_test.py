#!/usr/bin/env python3
"""What the pages cite exists: each test name is a test of tests/, each path a
file or folder of the repository (or a target its folder builds), each
relative link a file, and each option given to nestiq-cli or nestiq-box one
that the command's --help offers for that command. A newcomer copies these.

    pages_cite_test.py SOURCE_DIR NESTIQ_CLI NESTIQ_BOX
"""
import glob
import os
import re
import subprocess
import sys

src, cli, box = sys.argv[1:4]
problems = []


def pages():
    for folder, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def code_of(text):
    """The code spans (joined onto one line) and the lines of code blocks."""
    blocks = re.findall(r"^```[^\n]*\n(.*?)^```", text, re.S | re.M)
    blocks += re.findall(r"(?:^|\n\n)((?:(?: {4}|\t)[^\n]*\n?)+)", text)
    prose = re.sub(r"^```[^\n]*\n.*?^```", "", text, flags=re.S | re.M)
    spans = [" ".join(s.split()) for s in re.findall(r"`([^`]+)`", prose)]
    return spans + [line.strip() for block in blocks for line in block.splitlines()]


# --- test names ---------------------------------------------------------------

test_sources = {}
for path in glob.glob(os.path.join(src, "tests", "**", "*.cpp"), recursive=True):
    with open(path, encoding="utf-8", errors="replace") as f:
        test_sources[path] = f.read()


def files_with(regex):
    return [p for p, t in test_sources.items() if re.search(regex, t)]


def test_problem(prefix, suite, name, param):
    defining = files_with(r"\bTEST(?:_F|_P)?\(\s*%s\s*," % re.escape(suite))
    if not defining:
        return "no test suite " + suite
    if name and name != "*" and not files_with(r"\bTEST(?:_F|_P)?\(\s*%s\s*,\s*%s\s*\)" % (suite, name)):
        return "no test %s.%s" % (suite, name)
    if prefix and not files_with(r"\bINSTANTIATE_TEST_SUITE_P\(\s*%s\s*,\s*%s\b" % (prefix, suite)):
        return "no instantiation %s of %s" % (prefix, suite)
    if param and param != "*" and not any(re.search(r"\b%s\b" % param, test_sources[p]) for p in defining):
        return "no case %s of %s" % (param, suite)
    return None


# Suite.Name, Prefix/Suite.Name/case, Suite.*, and the page's shorthands
# Prefix/Suite...case and ...case.
TEST_NAME = re.compile(
    r"^(?:(?P<prefix>[A-Z]\w*)/)?(?P<suite>[A-Z]\w*[a-z]\w*)"
    r"(?:\.(?P<name>[A-Z]\w*|\*)(?:/(?P<param>\w+|\*))?|\.\.\.(?P<short>\w*))$")
last_suite = None
for page in pages():
    rel = os.path.relpath(page, src)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for span in re.findall(r"`([^`\s]+)`", text):
        m = TEST_NAME.match(span)
        if m:
            last_suite = (m["prefix"], m["suite"])
            why = test_problem(m["prefix"], m["suite"], m["name"], m["param"] or m["short"])
        elif re.match(r"^\.\.\.?/?(\w+)$", span) and last_suite:
            # "...case" or ".../case": a case of the suite named just before.
            why = test_problem(last_suite[0], last_suite[1], None, span.strip("./"))
        else:
            continue
        if why:
            problems.append("%s: `%s`: %s" % (rel, span, why))

# --- paths and links ------------------------------------------------------------

top = {e for e in os.listdir(src) if e != ".git" and not e.startswith("build")}


def built_here(path):
    """A program or library that the CMakeLists.txt of the path's folder makes."""
    folder, name = os.path.split(path)
    name = re.sub(r"\.exe$", "", name)
    lists = os.path.join(src, folder, "CMakeLists.txt")
    if not os.path.isfile(lists):
        return False
    with open(lists, encoding="utf-8") as f:
        made = f.read()
    # By name, or through a loop over names (foreach(... NAME ...) add_executable(${...})).
    return re.search(r"\badd_(?:executable|library|custom_target)\(\s*%s\b" % re.escape(name), made) or (
        re.search(r"\bforeach\([^)]*\b%s\b" % re.escape(name), made) and re.search(r"\badd_executable\(\$", made))


PATH = re.compile(r"(?<![\w/.~$:=-])((?:\.{1,2}/)?[\w.+-]+(?:/[\w.*+-]*)+)")
for page in pages():
    rel = os.path.relpath(page, src)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"^(?:[a-z]+:|#)", target):
            continue
        if not os.path.exists(os.path.join(os.path.dirname(page), target.split("#")[0])):
            problems.append("%s: link %s leads nowhere" % (rel, target))
    for chunk in code_of(text):
        for path in PATH.findall(chunk):
            path = path.rstrip(".,:;")
            if path.startswith("../"):
                problems.append("%s: %s is outside the repository" % (rel, path))
                continue
            path = path[2:] if path.startswith("./") else path
            if path.split("/")[0] not in top:
                continue
            if not glob.glob(os.path.join(src, path)) and not built_here(path.rstrip("/")):
                problems.append("%s: %s does not exist" % (rel, path))

# --- counts -------------------------------------------------------------------

# A folder's README that counts its libraries counts those its CMakeLists.txt makes.
NUMBERS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
for page in pages():
    folder = os.path.dirname(page)
    lists = os.path.join(folder, "CMakeLists.txt")
    if os.path.basename(page) != "README.md" or folder == src or not os.path.isfile(lists):
        continue
    with open(page, encoding="utf-8") as f:
        said = re.findall(r"\b(%s) librar(?:y|ies)\b" % "|".join(NUMBERS), f.read(), re.I)
    with open(lists, encoding="utf-8") as f:
        made = len(set(re.findall(r"^\s*add_library\((\w+)", f.read(), re.M)))  # one name per system
    for word in said:
        if NUMBERS.index(word.lower()) != made:
            problems.append("%s: says %s libraries, %s makes %d" % (os.path.relpath(page, src), word.lower(),
                                                                     os.path.relpath(lists, src), made))

# --- options --------------------------------------------------------------------


def help_of(program):
    return subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout


# nestiq-cli: the options of each command, from its usage lines.
cli_usage = help_of(cli).split("\n\n")[0]
cli_options = {}
command = None
for line in cli_usage.splitlines()[1:]:
    m = re.match(r"^\s*nestiq-cli\s+(\w+)?", line)
    if m:
        command = m.group(1)
    cli_options.setdefault(command, set()).update(re.findall(r"--[a-z-]+", line))
box_options = set(re.findall(r"--[a-z][a-z-]*", help_of(box)))

ENDS = {"|", "||", "&&", ";", "&", "#", ")", "2>&1"}


def arguments(words):
    out = []
    for w in words:
        if w in ENDS or w.startswith("#"):
            break
        out.append(w.rstrip(";)"))
    return out


for page in pages():
    rel = os.path.relpath(page, src)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for chunk in code_of(text):
        for m in re.finditer(r"(?<![\w.-])nestiq-(cli|box)(?![\w.-])(.*)", chunk):
            args = arguments(m.group(2).split())
            if m.group(1) == "box":
                unknown = [a for a in args if a.startswith("--") and a.split("=")[0] not in box_options]
                what = "nestiq-box"
            else:
                command = args[0] if args and not args[0].startswith("-") else None
                if command and command not in cli_options:
                    if re.match(r"^[a-z]+$", command):
                        problems.append("%s: `%s`: no command %s" % (rel, chunk, command))
                    continue
                allowed = cli_options.get(command, set())
                unknown = [a for a in args if a.startswith("--") and a.split("=")[0] not in allowed]
                what = "nestiq-cli " + (command or "(no command)")
            for option in unknown:
                problems.append("%s: `%s`: %s takes no %s" % (rel, chunk, what, option))

for p in problems:
    print("FAIL: " + p)
sys.exit(1 if problems else 0)
