#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the outside commands that shell scripts call, one "command<TAB>script"
line per use, sorted.

A command is a word in command position (the start of a line or of a pipeline
part, after `;`, `&&`, `||`, `(`, `$(`, a backquote, `then`, `do`, `!`...,
after leading variable assignments, and after the wrappers `sudo`, `exec`,
`timeout`, `env`, `nice`, `xargs`, `command` without -v) that is not a shell
builtin or keyword, not a function of the scripts, and not a path or a
variable. Heredoc bodies are not shell and are skipped. Good enough for the
project's own scripts, which tests/fresh-root/commands.list is checked against.

Usage: script-commands.py SCRIPT...
"""
import re
import shlex
import sys

BUILTINS = set("""
. : [ [[ ]] { } ! alias bg bind break builtin caller case cd command compgen complete
continue declare dirs disown do done echo elif else enable esac eval exec exit export
false fc fg fi for function getopts hash help history if in jobs kill let local
logout mapfile popd printf pushd pwd read readarray readonly return select set shift
shopt source suspend test then time times trap true type typeset ulimit umask unalias
unset until wait while coproc
""".split())
# Words after which the next word is again a command.
RESTART = {"then", "do", "else", "elif", "if", "while", "until", "!", "time", "{", "exec"}
# Wrappers: skip their own options (and, for timeout, its duration).
WRAPPERS = {"sudo", "timeout", "env", "nice", "xargs", "setsid", "unshare", "taskset", "chroot"}
SEPARATORS = {";", "&&", "||", "|", "&", "(", ")", ";;", "|&", "`"}
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=")
HEREDOC = re.compile(r"(?<!<)<<(?!<)-?\s*(['\"]?)([A-Za-z_]+)\1")
FUNCTION = re.compile(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)")


ARRAY_START = re.compile(r"^\s*(?:local\s+|declare\s+-a\s+)?[A-Za-z_][A-Za-z0-9_]*\+?=\(")


def balanced(text):
    """Whether every quote and $( of the text is closed, read as the shell reads
    them: a $( opens a new level of quoting, even inside double quotes."""
    stack = []
    i = 0
    while i < len(text):
        c = text[i]
        top = stack[-1] if stack else None
        if top == "'":
            if c == "'":
                stack.pop()
        elif c == "\\":
            i += 1
        elif text.startswith("$(", i):
            stack.append("(")
            i += 1
        elif top == '"':
            if c == '"':
                stack.pop()
        elif c == "#" and (i == 0 or text[i - 1] in " \t\n;("):
            while i < len(text) and text[i] != "\n":
                i += 1
        elif c in "'\"":
            stack.append(c)
        elif top == "(" and c == "(":
            stack.append("(")
        elif top == "(" and c == ")":
            stack.pop()
        i += 1
    return not stack


def logical_lines(text):
    """Lines of shell with continuations joined, and heredoc bodies and the
    words of array assignments dropped."""
    lines = text.split("\n")
    i = 0
    pending = ""
    while i < len(lines):
        line = lines[i]
        i += 1
        if ARRAY_START.match(line) and ")" not in line:
            while i < len(lines) and not re.match(r"^\s*\)", lines[i]) and not lines[i].rstrip().endswith(")"):
                i += 1
            i += 1
            continue
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        line = pending + line
        pending = ""
        # A quote left open goes on on the next line.
        while i < len(lines) and not balanced(line):
            line += "\n" + lines[i]
            i += 1
        line = re.sub(r"[A-Za-z_][A-Za-z0-9_]*\+?=\([^)]*\)", " ", line)
        pending = ""
        for match in HEREDOC.finditer(line):
            end = match.group(2)
            while i < len(lines) and lines[i].strip() != end:
                i += 1
            i += 1
        yield line


def tokens(line):
    lexer = shlex.shlex(line, posix=True, punctuation_chars=";&|()<>`")
    lexer.commenters = "#"
    lexer.whitespace_split = True
    return list(lexer)


def substitutions(word):
    """The text inside each $( ... ) of a word."""
    found = []
    start = word.find("$(")
    while start >= 0:
        depth, j = 0, start + 1
        while j < len(word):
            if word[j] == "(":
                depth += 1
            elif word[j] == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        found.append(word[start + 2 : j])
        start = word.find("$(", j)
    return found


def split_substitutions(text):
    """The text with each $( ... ) outside single quotes cut out, and the texts
    cut out."""
    text = re.sub(r"\$?\(\(.*?\)\)", " ", text)  # arithmetic
    text = re.sub(r"\$\{[^}]*\}", "$X", text)  # parameter expansions
    kept, inner = [], []
    i, quote = 0, None
    while i < len(text):
        c = text[i]
        if quote == "'":
            if c == "'":
                quote = None
            kept.append(c)
        elif c == "'" and quote is None:
            quote = "'"
            kept.append(c)
        elif c == "\\":
            kept.append(text[i : i + 2])
            i += 1
        elif text.startswith("$(", i):
            depth, j, q = 1, i + 2, None
            while j < len(text) and depth:
                if q:
                    if text[j] == q:
                        q = None
                elif text[j] in "'\"":
                    q = text[j]
                elif text[j] == "(":
                    depth += 1
                elif text[j] == ")":
                    depth -= 1
                j += 1
            inner.append(text[i + 2 : j - 1])
            kept.append("$X")
            i = j
            continue
        else:
            if c == '"':
                quote = None if quote == '"' else '"'
            kept.append(c)
        i += 1
    return "".join(kept), inner


def commands_of(statement_text, functions):
    statement_text, inner_texts = split_substitutions(statement_text)
    found = []
    for inner in inner_texts:
        found += commands_of(inner, functions)
    try:
        words = tokens(statement_text)
    except ValueError:
        return found
    at_command = True
    wrapper = None
    redirect_target = False
    for k, word in enumerate(words):
        if redirect_target:
            redirect_target = False
            continue
        if word in ("<", ">", ">>", "<<", "<<<", "<>", ">&", "<&", "&>", "&>>", ">|"):
            redirect_target = True
            continue
        if word in SEPARATORS or set(word) <= set(";&|()<>"):
            at_command = word not in (")",) or True
            wrapper = None
            continue
        if not at_command:
            continue
        if wrapper:
            if word.startswith("-") or (wrapper == "timeout" and re.match(r"^[0-9.]+[smhd]?$", word)) \
                    or (wrapper == "env" and ASSIGNMENT.match(word)):
                continue
            if wrapper in ("taskset",) and re.match(r"^[0-9,-]+$", word):
                continue
            if wrapper == "chroot":  # its first word is the root
                wrapper = "chroot-root"
                continue
            wrapper = None
        if word == "$" or ASSIGNMENT.match(word):
            continue
        if word in RESTART:
            continue
        if word == "command":
            nxt = words[k + 1] if k + 1 < len(words) else ""
            if nxt in ("-v", "-V"):
                at_command = False
            continue
        if word in WRAPPERS:
            found.append(word)
            wrapper = word
            continue
        at_command = False
        if word in BUILTINS or word in functions:
            continue
        # A command has a small letter: XFSZ after trap is a signal.
        if not re.match(r"^[A-Za-z0-9_][A-Za-z0-9_.+-]*$", word) or not re.search("[a-z]", word):
            continue
        found.append(word)
    return found


def main(paths):
    texts = {}
    functions = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            texts[path] = f.read()
        for line in texts[path].split("\n"):
            match = FUNCTION.match(line)
            if match:
                functions.add(match.group(1))
    uses = set()
    for path, text in texts.items():
        in_case = False
        for line in logical_lines(text):
            stripped = line.strip()
            if re.match(r"^case\b", stripped):
                in_case = True
            if stripped.startswith("esac"):
                in_case = False
            # A case pattern ("word)" or "a | b)") is not a command.
            if in_case:
                line = re.sub(r"^\s*[^()\s][^()]*\)(?!\))", " ", line)
            for name in commands_of(line, functions):
                uses.add((name, path))
    for name, path in sorted(uses):
        print(f"{name}\t{path}")


if __name__ == "__main__":
    main(sys.argv[1:])
