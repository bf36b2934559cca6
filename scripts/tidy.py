#!/usr/bin/env python3
"""Runs clang-tidy over the sources of ours in a build's compile database, skipping the files whose
last check was clean and whose inputs have not changed since.

A clean result is kept under ${XDG_CACHE_HOME:-~/.cache}/kardivo/tidy/, keyed on everything that
decides it: the contents of every file the preprocessor reads for the unit (the build's recorded
dependencies while they are current, else the compiler's list), the compile command, the
.clang-tidy files, the header filter and the clang-tidy binary's version. A finding is never kept,
so a file with one is checked again on every run.

Usage: tidy.py ROOT BUILD_DIR JOBS [SOURCE...]
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

GENERATED_LINE = re.compile(r"^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$")
TIDY = os.environ.get("CLANG_TIDY", "clang-tidy-22")


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "kardivo", "tidy")


def our_header_folders(root):
    """Every folder of the tree holding a header, build folders and hidden folders left out."""
    folders = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith(".")
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
        )
        if folder != root and any(name.endswith(".h") for name in files):
            folders.append(os.path.relpath(folder, root))
    return folders


def header_filter(root):
    names = "|".join(re.escape(folder) for folder in our_header_folders(root))
    return "^" + re.escape(root) + "/(" + names + ")/[^/]+\\.h$"


def our_commands(root, build_dir, wanted):
    """One compile command per source of ours: the build's generated sources are not ours."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as source:
        entries = json.load(source)
    commands = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        inside = path.startswith(root + os.sep) and not path.startswith(build_dir + os.sep)
        if inside and (not wanted or path in wanted) and path not in commands:
            commands[path] = entry
    return commands


def recorded_dependencies(build_dir):
    """The dependencies ninja recorded for each object: {object: (recorded mtime, [paths])}."""
    if not os.path.exists(os.path.join(build_dir, ".ninja_deps")):
        return {}
    listing = subprocess.run(
        ["ninja", "-C", build_dir, "-t", "deps"],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    recorded = {}
    current = None
    header = re.compile(r"^(.*): #deps [0-9]+, deps mtime ([0-9]+) \((VALID|STALE)\)$")
    for line in listing.splitlines():
        match = header.match(line)
        if match:
            current = None
            if match.group(3) == "VALID":
                current = []
                recorded[os.path.normpath(os.path.join(build_dir, match.group(1)))] = current
        elif line.startswith("    ") and current is not None:
            current.append(os.path.normpath(os.path.join(build_dir, line.strip())))
    return recorded


class Digests:
    """File digests and modification times, each file read once per run."""

    def __init__(self):
        self.digests = {}
        self.mtimes = {}

    def mtime(self, path):
        if path not in self.mtimes:
            try:
                self.mtimes[path] = os.stat(path).st_mtime_ns
            except OSError:
                self.mtimes[path] = None
        return self.mtimes[path]

    def digest(self, path):
        if path not in self.digests:
            with open(path, "rb") as source:
                self.digests[path] = hashlib.sha256(source.read()).hexdigest()
        return self.digests[path]


def command_arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def object_of(entry):
    """The object file the command writes, as an absolute path."""
    output = entry.get("output")
    if not output:
        arguments = command_arguments(entry)
        if "-o" not in arguments[:-1]:
            return None
        output = arguments[arguments.index("-o") + 1]
    return os.path.normpath(os.path.join(entry["directory"], output))


def preprocessor_dependencies(entry):
    """Every file the preprocessor reads for the unit now, as the compiler lists them (-M): for a
    unit whose recorded dependencies are missing or older than one of its files."""
    arguments = command_arguments(entry)
    while arguments and os.path.basename(arguments[0]) == "ccache":
        arguments.pop(0)
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif argument not in ("-c", "-MD", "-MMD"):
            kept.append(argument)
    rule = subprocess.run(
        kept + ["-M"], cwd=entry["directory"], check=True, capture_output=True, text=True
    ).stdout
    words = rule.replace("\\\n", " ").replace("\\ ", "\0").split()
    paths = [word.replace("\0", " ") for word in words[1:]]
    return [os.path.normpath(os.path.join(entry["directory"], path)) for path in paths]


def unit_digest(entry, recorded, digests):
    """The digest of the contents of every file the unit reads, so that a change to any header it
    includes changes it. The list is the one the build recorded when none of its files changed
    after the object was built, else the compiler's list of now."""
    output = object_of(entry)
    dependencies = recorded.get(output) if output else None
    built = digests.mtime(output) if dependencies else None
    current = built is not None and all(
        (digests.mtime(path) or built + 1) <= built for path in dependencies
    )
    if not current:
        dependencies = preprocessor_dependencies(entry)
    parts = [path + " " + digests.digest(path) for path in sorted(set(dependencies))]
    return hashlib.sha256("\n".join(parts).encode()).hexdigest()


def tidy_identity():
    version = subprocess.run([TIDY, "--version"], check=True, capture_output=True, text=True)
    return TIDY + "\n" + version.stdout


def configuration_digest(root, source, digests):
    """The .clang-tidy files that apply to the source: its folder's and every one above, to root."""
    configs = []
    folder = os.path.dirname(source)
    while folder.startswith(root):
        path = os.path.join(folder, ".clang-tidy")
        if os.path.exists(path):
            configs.append(path + " " + digests.digest(path))
        folder = os.path.dirname(folder)
    return "\n".join(configs)


def result_key(parts):
    return hashlib.sha256("\n\0".join(parts).encode()).hexdigest()


def run_tidy(work, path, filter_regex):
    started = time.monotonic()
    result = subprocess.run(
        [TIDY, "--quiet", "-p", work, "--header-filter=" + filter_regex, path],
        capture_output=True,
        text=True,
    )
    lines = (result.stdout + result.stderr).splitlines()
    findings = [line for line in lines if not GENERATED_LINE.match(line)]
    return result.returncode, findings, time.monotonic() - started


def write_atomically(path, text):
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(path))
    with os.fdopen(handle, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def main():
    root, build_dir, jobs = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]), sys.argv[3]
    wanted = {os.path.realpath(path) for path in sys.argv[4:]}
    commands = our_commands(root, build_dir, wanted)
    if not commands:
        print(f"tidy.sh: no source to check in {build_dir}/compile_commands.json", file=sys.stderr)
        return 2

    started = time.monotonic()
    cache = cache_folder()
    os.makedirs(cache, exist_ok=True)
    timings_path = os.path.join(cache, "timings.json")
    try:
        with open(timings_path, encoding="utf-8") as source:
            timings = json.load(source)
    except (OSError, ValueError):
        timings = {}

    digests = Digests()
    filter_regex = header_filter(root)
    shared = [tidy_identity(), filter_regex]
    recorded = recorded_dependencies(build_dir)
    keys = {}
    for path, entry in commands.items():
        command = json.dumps(command_arguments(entry)) + entry["directory"]
        inputs = [path, command, configuration_digest(root, path, digests)]
        keys[path] = result_key(shared + inputs + [unit_digest(entry, recorded, digests)])
    to_check = [path for path in commands if not os.path.exists(os.path.join(cache, keys[path]))]

    # The longest files first (by their last time, else by size), so that no long file runs alone
    # at the end.
    to_check.sort(key=lambda path: (timings.get(path, 0.0), os.path.getsize(path)), reverse=True)
    print(
        f"clang-tidy ({TIDY}) on {len(to_check)} of {len(commands)} files "
        f"({len(commands) - len(to_check)} unchanged since a clean check), {jobs} at a time",
        flush=True,
    )

    status = 0
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump([commands[path] for path in to_check], out)
        with concurrent.futures.ThreadPoolExecutor(max_workers=int(jobs)) as pool:
            runs = {pool.submit(run_tidy, work, path, filter_regex): path for path in to_check}
            for run in concurrent.futures.as_completed(runs):
                path = runs[run]
                returncode, findings, seconds = run.result()
                timings[path] = round(seconds, 1)
                # Kept as each file ends, so that a run broken off still orders the next one.
                write_atomically(timings_path, json.dumps(timings, indent=1, sort_keys=True))
                if returncode == 0 and not findings:
                    write_atomically(os.path.join(cache, keys[path]), "")
                else:
                    status = 1
                    print("\n".join(findings or [f"{path}: clang-tidy failed ({returncode})"]), flush=True)
    print(f"clang-tidy took {time.monotonic() - started:.0f} s")
    if status:
        print("tidy.sh: clang-tidy found problems (above)", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
