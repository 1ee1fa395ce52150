#!/usr/bin/python3
"""Writes the CTest entries of one test executable: one entry per test suite, which runs the
suite's tests in one process, and one entry per test for the suites (or single tests) listed
as needing a process of their own.

usage: kv_test_entries.py --exe EXE --out FILE --workdir DIR --xml-dir DIR --label LABEL
                          [--env VAR=VALUE ...] [--own NAME ...]
An --own NAME is a suite ("Suite") or one test ("Suite.Test")."""
import argparse
import os
import re
import subprocess
import sys

SUITE_LINE = re.compile(r'^([A-Za-z_][A-Za-z0-9_/]*)\.(\s+#.*)?$')
TEST_LINE = re.compile(r'^  ([A-Za-z_0-9/]+)(\s+#.*)?$')


def listed_tests(exe, workdir, env):
    """(suite, [test, ...]) in the executable's order."""
    run_env = dict(os.environ)
    run_env.update(env)
    try:
        out = subprocess.run([exe, '--gtest_list_tests'], cwd=workdir, env=run_env, timeout=120,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except (OSError, subprocess.TimeoutExpired) as e:
        sys.exit('kv_test_entries: cannot list the tests of %s: %s' % (exe, e))
    if out.returncode != 0:
        sys.stderr.write(out.stderr.decode(errors='replace'))
        sys.exit('kv_test_entries: %s --gtest_list_tests exited with %d' % (exe, out.returncode))
    suites = []
    for line in out.stdout.decode(errors='replace').splitlines():
        m = SUITE_LINE.match(line)
        if m:
            suites.append((m.group(1), []))
            continue
        m = TEST_LINE.match(line)
        if m and suites:
            suites[-1][1].append(m.group(1))
    return suites


def bracket(text):
    """A CMake bracket argument holding text as it is."""
    eq = '='
    while ']' + eq + ']' in text:
        eq += '='
    return '[' + eq + '[' + text + ']' + eq + ']'


def file_part(name):
    return re.sub(r'[^A-Za-z0-9_.-]', '_', name.replace('.*', ''))


def entry(out, name, args, a, skips):
    """One entry; a name another program's entry already has gets the program's name."""
    xml = os.path.join(a.xml_dir, file_part(name) + '.xml')
    words = [a.exe] + args + ['--gtest_output=xml:' + xml]
    out.append('kv_entry_name(%s %s)' % (bracket(name), bracket(a.label)))
    out.append('add_test("${kv_name}" %s)' % ' '.join(bracket(w) for w in words))
    props = ['WORKING_DIRECTORY', bracket(a.workdir), 'LABELS', bracket(a.label)]
    if a.env:
        props += ['ENVIRONMENT', bracket(';'.join(a.env))]
    # A skip marks the whole entry as skipped, whatever its exit status: only an entry of
    # one test can say so.
    if skips:
        props += ['SKIP_REGULAR_EXPRESSION', bracket(r'\[  SKIPPED \]')]
    out.append('set_tests_properties("${kv_name}" PROPERTIES %s)' % ' '.join(props))


NAMING = """macro(kv_entry_name name label)
  set(kv_name "${name}")
  list(FIND kv_entry_names "${kv_name}" kv_at)
  if(NOT kv_at EQUAL -1)
    string(APPEND kv_name " (${label})")
  endif()
  list(APPEND kv_entry_names "${kv_name}")
endmacro()"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--exe', required=True)
    p.add_argument('--out', required=True)
    p.add_argument('--workdir', required=True)
    p.add_argument('--xml-dir', required=True)
    p.add_argument('--label', required=True)
    p.add_argument('--env', action='append', default=[])
    p.add_argument('--own', action='append', default=[])
    a = p.parse_args()
    env = dict(e.split('=', 1) for e in a.env)
    own = set(a.own)
    lines = ['# Made by kv_test_entries.py from %s --gtest_list_tests' % os.path.basename(a.exe), NAMING]
    count = 0
    for suite, tests in listed_tests(a.exe, a.workdir, env):
        alone = [t for t in tests if suite in own or suite + '.' + t in own]
        rest = [t for t in tests if t not in alone]
        for t in alone:
            entry(lines, suite + '.' + t, ['--gtest_filter=' + suite + '.' + t], a, True)
        if rest:
            negative = ':'.join(suite + '.' + t for t in alone)
            gtest_filter = suite + '.*' + ('-' + negative if negative else '')
            entry(lines, suite + '.*', ['--gtest_filter=' + gtest_filter], a, False)
        count += len(tests)
    if count == 0:
        sys.exit('kv_test_entries: %s lists no tests' % a.exe)
    os.makedirs(a.xml_dir, exist_ok=True)
    tmp = a.out + '.tmp'
    with open(tmp, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, a.out)


main()
