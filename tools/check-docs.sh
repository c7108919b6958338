#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the documents true to the repository they describe: the README, HACKING,
# CONTRIBUTING, the Windows tests' README and the guides in docs/. For each of them:
#  1. every relative link finds its file, and its #heading when it names one;
#  2. every repository path in inline code or a shell block exists (a path
#     with a <placeholder> as far as the placeholder, a * as a pattern; build
#     output such as build/ or dist/ is not looked for);
#  3. every command that starts a script of the repository names a script that
#     is there, and each of its options is one the script reads;
#  4. every option given to the program or to the practice console is one
#     their sources know, and so is every --option named on its own;
#  5. every -DVB_... CMake option and every test named with ctest -R exists;
#  6. .ci/run runs the README's test command.
# One "ok - <file>" or "not ok - <file>:<line>: ..." line each; the exit status
# is 1 when anything is wrong.
# Usage: tools/check-docs.sh [REPOSITORY]   (default: the one this script is in)
set -euo pipefail
repo="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
exec python3 - "$repo" <<'PY'
import glob
import os
import re
import shlex
import sys

repo = sys.argv[1]
docs = ["README.md", "HACKING.md", "CONTRIBUTING.md", "tests/windows/README.md"] + sorted(
    os.path.relpath(p, repo) for p in glob.glob(os.path.join(repo, "docs", "*.md")))
docs = [d for d in docs if os.path.isfile(os.path.join(repo, d))]

# Folders whose paths the documents name; build output is made, not kept.
REPO_DIRS = ("src/", "tests/", "tools/", "docs/", "cmake/", "packaging/", "resources/",
             "fuzz/", "bench/", ".ci/")
REPO_FILES = {"CMakeLists.txt", "COPYING", "README.md", "HACKING.md", "CONTRIBUTING.md",
              ".clang-format", ".clang-tidy", ".editorconfig", ".gitignore"}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def source_text(folders, suffixes=(".cpp", ".h", ".sh", ".cmake", ".txt", ".in", ".service")):
    """All text of the files under the folders (no documents), for option lookups."""
    parts = []
    for folder in folders:
        for root, dirs, files in os.walk(os.path.join(repo, folder)):
            dirs[:] = [d for d in dirs if d not in (".git", "corpus") and not d.startswith("build")]
            for name in files:
                if name.endswith(suffixes) or os.access(os.path.join(root, name), os.X_OK):
                    parts.append(read(os.path.join(root, name)))
    return "\n".join(parts)


program_sources = source_text(["src", "packaging"])
console_sources = source_text(["tools/practice-console"])
all_sources = source_text(["src", "tests", "tools", "packaging", "cmake", "bench", "fuzz", ".ci"])
cmake_text = source_text(["."], suffixes=("CMakeLists.txt", ".cmake"))

PROGRAMS = re.compile(r"^(?:.*/)?(?:VaskelBellcast(?:\.exe)?|vaskel-bellcast)$")
CONSOLE = re.compile(r"^(?:.*/)?practice-console$")
OPTION = re.compile(r"^(--?[A-Za-z][A-Za-z0-9-]*)")

problems = []


def problem(doc, line, text):
    problems.append(f"not ok - {doc}:{line}: {text}")


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found = set()
    in_fence = False
    for line in read(path).splitlines():
        if line.lstrip().startswith("```"):
            in_fence = not in_fence
        elif not in_fence and re.match(r"^#{1,6} ", line):
            found.add(slug(line.lstrip("#")))
    return found


def path_exists(token):
    """True when the repository path exists (as far as a placeholder, * as a pattern)."""
    if "<" in token:
        token = token.split("<", 1)[0]
        token = token if token.endswith("/") else os.path.dirname(token)
    if not token:
        return True
    if "*" in token:
        return bool(glob.glob(os.path.join(repo, token)))
    return os.path.exists(os.path.join(repo, token))


def looks_like_repo_path(token):
    return token.startswith(REPO_DIRS) or token in REPO_FILES


def check_path_tokens(doc, line, text):
    for token in re.findall(r"[\w.$~/<>*@-]+", text):
        token = token.rstrip(".,;:")
        if looks_like_repo_path(token) and "$" not in token and not path_exists(token):
            problem(doc, line, f"no {token} in the repository")


def words_of(command):
    try:
        return shlex.split(command, comments=True)
    except ValueError:
        return command.split()


def check_command(doc, line, command):
    """A command line: the script or program it starts, and the options given to it."""
    for part in re.split(r"\s*(?:&&|\|\||;|\|)\s*", command):
        words = words_of(part)
        while words and (words[0] in ("sudo", "bash", "exec", "env", "time")
                         or re.match(r"^[A-Z_][A-Z0-9_]*=", words[0])):
            words = words[1:]
        if words[:2] == ["start", "/wait"]:
            words = words[2:]
        # A script that runs the command it is given (the test session).
        while words and words[0].endswith(".sh") and os.path.isfile(os.path.join(repo, words[0])) \
                and 'exec "$@"' in read(os.path.join(repo, words[0])):
            words = words[1:]
        if not words:
            continue
        first, rest = words[0], words[1:]
        options = []
        for word in rest:
            if word.startswith((">", "<", "2>")):
                break
            match = OPTION.match(word)
            if match:
                options.append(match.group(1))
        if looks_like_repo_path(first):
            script = os.path.join(repo, first)
            # A folder or a file that is no script is a path, checked as one.
            if not os.path.isfile(script) or not (first.endswith(".sh") or os.access(script, os.X_OK)):
                continue
            text = read(script)
            for option in options:
                if option not in text:
                    problem(doc, line, f"{first} reads no option {option}")
        elif PROGRAMS.match(first):
            for option in options:
                if f'"{option[2:]}"' not in program_sources and option not in program_sources:
                    problem(doc, line, f"the program has no option {option}")
        elif CONSOLE.match(first):
            for option in options:
                if f'"{option[2:]}"' not in console_sources and option not in console_sources:
                    problem(doc, line, f"the practice console has no option {option}")
        elif first in ("cmake", "ctest"):
            for word in rest:
                define = re.match(r"^-D(VB_[A-Z0-9_]+)=", word)
                if define and define.group(1) not in cmake_text:
                    problem(doc, line, f"no CMake option {define.group(1)}")
            if first == "ctest" and "-R" in rest and rest.index("-R") + 1 < len(rest):
                name = rest[rest.index("-R") + 1]
                if re.fullmatch(r"\w+", name) and not name.isupper() and not re.search(
                        rf"(?:NAME|vb_add_test\()\s*{re.escape(name)}\b", cmake_text):
                    problem(doc, line, f"no test named {name}")


for doc in docs:
    path = os.path.join(repo, doc)
    text = read(path)
    before = len(problems)
    lines = text.splitlines()

    # Fenced blocks: shell blocks hold commands; every block may name paths.
    prose = []
    fence = None
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith("```"):
            fence = None if fence is not None else (stripped[3:].strip() or "text")
            prose.append("")
            continue
        if fence is None:
            prose.append(line)
            continue
        prose.append("")
        if fence in ("bash", "sh", "shell", "console"):
            check_command(doc, number, line)
            check_path_tokens(doc, number, line.split("#", 1)[0])
    prose_text = "\n".join(prose)

    # Links and pictures.
    for match in re.finditer(r"!?\[[^\]]*\]\(([^)\s]+)\)", prose_text):
        number = prose_text.count("\n", 0, match.start()) + 1
        target = match.group(1)
        if re.match(r"^[a-z]+:", target):
            continue
        file_part, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
        if not os.path.exists(resolved):
            problem(doc, number, f"the link {target} finds no file")
        elif anchor and resolved.endswith(".md") and anchor not in anchors(resolved):
            problem(doc, number, f"the link {target} finds no such heading")

    # Inline code: paths, commands and options.
    for match in re.finditer(r"`([^`]+)`", prose_text):
        number = prose_text.count("\n", 0, match.start()) + 1
        span = " ".join(match.group(1).split())
        check_path_tokens(doc, number, span)
        words = words_of(span)
        if words and words[0].startswith("--"):
            option = OPTION.match(words[0])
            if option and option.group(1) not in all_sources:
                problem(doc, number, f"nothing in the repository reads {option.group(1)}")
        else:
            check_command(doc, number, span)

    if len(problems) == before:
        print(f"ok - {doc}")
    else:
        print("\n".join(problems[before:]))

# The README's test command is what CI runs.
readme = read(os.path.join(repo, "README.md"))
block = re.search(r"```bash\n(.*?)```", readme, re.S)
ci = read(os.path.join(repo, ".ci", "run")) if os.path.isfile(os.path.join(repo, ".ci", "run")) else ""
test_commands = [l.split("#")[0].strip() for l in (block.group(1).splitlines() if block else [])
                 if "run-tests.sh" in l]
if test_commands and all(c.split()[0] in ci for c in test_commands):
    print("ok - .ci/run runs the README's test command")
else:
    problems.append("not ok - .ci/run does not run the README's test command "
                    f"({', '.join(test_commands) or 'none in the README'})")
    print(problems[-1])

sys.exit(1 if problems else 0)
PY
