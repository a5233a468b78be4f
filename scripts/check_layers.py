#!/usr/bin/env python3
"""Lists the include edges between the build's targets and fails on one that
the layer table below does not allow (upward, sideways, or a relative path
out of a folder). The build enforces the same table by include roots; this
check also covers the parts outside the engine.

    check_layers.py [--list] [ROOT]
"""
import os
import re
import sys

# The engine's layers, lowest first, with the layers each links directly
# (core/CMakeLists.txt). A layer may include itself and everything it links,
# directly or through another layer.
LAYERS = {
    "base": [],
    "hangul": ["base"],
    "fst": ["base"],
    "lexicon": ["fst", "base"],
    "signed": ["lexicon", "base"],
    "decide": ["lexicon", "hangul", "base"],
    "suggest": ["decide", "lexicon", "hangul", "fst", "base"],
    "dict": ["decide", "hangul", "base"],
    "engine": ["dict", "suggest", "decide", "signed", "lexicon", "hangul", "base"],
    "ffi": ["engine", "sound", "mixer", "dv", "base"],
    # Key-click sound synthesis and the voice mixer: over the base library only.
    "sound": ["base"],
    "mixer": ["sound", "base"],
}

# Parts outside the engine: what each may include of it. "dv" is the C
# interface (drovanel/dv.h); "*" is any layer (tests, tools and benchmarks
# reach inside).
OUTSIDE = {
    "kit/src": ["base", "dv"],
    "apps/cli": ["base", "dv", "hangul", "sound", "testing"],  # compose, sound files, type's key scripts
    # The desktop session library drives the engine session in C++.
    "apps/desktop-common/src": ["base", "dv", "ffi", "engine", "dict", "signed", "lexicon",
                                "decide", "hangul"],
    "apps/desktop-common/tests": ["*"],
    "apps/desktop-common/fuzz": ["*"],
    # The platform layer, the view layer, the input method and the companion
    # reach the engine only through the base library and the C interfaces.
    "platform/tests": ["*"],
    "platform": ["base"],
    "ui": ["base", "testing"],
    "ime/tests": ["*"],
    "ime": ["base"],
    # The IBus program of the input method.
    "apps/ime/tests": ["*"],
    "apps/ime": ["base"],
    "app": ["base", "testing"],
    "testing/src": ["testing", "base", "engine"],  # engine runs of key scripts
    "testing/tests": ["base", "testing"],
    "kit/tests": ["base", "dv", "testing", "*"],
    "core/tests": ["*"],
    "core/fuzz": ["*"],
    "tools": ["*"],
    "bench": ["*"],
}

# The companion's parts (app/<part>), each with the parts it may include,
# directly or through another part. A part's header is named by its folder
# ("controls/Buttons.h") or, for a part with a src folder, by its own name
# ("AX.h").
APP_PARTS = {
    "design": [],
    "controls": ["design"],
    "system": [],
    "input": ["system"],
    "settings": ["controls", "design", "system", "input"],
    "onboarding": ["controls", "system", "settings"],  # tests: the window factory
    "indicator": ["design"],
    "menu": ["design"],
    # The spine that owns and wires all of the above, and the program.
    "shell": ["input", "system", "settings", "onboarding", "indicator", "menu", "design"],
    "companion": ["shell"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".h", ".hpp", ".cpp", ".c", ".S")


def closure(layer):
    seen, todo = set(), [layer]
    while todo:
        x = todo.pop()
        if x in seen:
            continue
        seen.add(x)
        todo.extend(LAYERS.get(x, []))
    return seen


def target_of_include(path):
    if path.startswith("drovanel/base/"):
        return "base"
    if path.startswith("drovanel/testing/"):
        return "testing"
    if path == "drovanel/dv.h" or path.startswith("drovanel/dv"):
        return "dv"
    head = path.split("/", 1)[0]
    if "/" in path and head in LAYERS:
        return head
    if path.startswith(".."):
        return "relative"
    return None  # the part's own header, a test helper or a tool's header


def owner_of(rel):
    parts = rel.split("/")
    if parts[:2] == ["core", "src"] and len(parts) > 3:
        return parts[2], None
    if parts[:3] == ["core", "include", "drovanel"]:
        return ("base" if len(parts) > 4 and parts[3] == "base" else "dv"), None
    if parts[:3] == ["testing", "include", "drovanel"]:
        return "testing", ["base"]
    for prefix, allowed in OUTSIDE.items():
        if rel.startswith(prefix + "/"):
            return prefix, allowed
    return None, None


def app_closure(part):
    seen, todo = set(), [part]
    while todo:
        x = todo.pop()
        if x in seen:
            continue
        seen.add(x)
        todo.extend(APP_PARTS.get(x, []))
    return seen


def app_headers(root):
    """Header name -> part, for the parts that keep their sources in src."""
    out = {}
    for part in APP_PARTS:
        src = os.path.join(root, "app", part, "src")
        if os.path.isdir(src):
            for name in os.listdir(src):
                if name.endswith((".h", ".hpp")):
                    out[name] = part
    return out


def app_part_of(rel):
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "app" else None


def app_include_target(inc, headers):
    head = inc.split("/", 1)[0]
    if "/" in inc and head in APP_PARTS:
        return head
    return headers.get(inc)


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    edges, bad = {}, []
    headers = app_headers(root)
    for top in ("core", "kit", "apps", "tools", "bench", "testing", "platform", "ui", "ime", "app"):
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
            for name in files:
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                owner, allowed = owner_of(rel)
                if owner is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                part = app_part_of(rel)
                for inc in INCLUDE.findall(text):
                    if part is not None:
                        dep = app_include_target(inc, headers)
                        if dep is not None and dep != part:
                            edges.setdefault(("app/" + part, "app/" + dep), []).append(rel)
                            if part not in APP_PARTS or dep not in app_closure(part):
                                bad.append(f"{rel}: includes \"{inc}\" (app/{part} -> app/{dep})")
                            continue
                    tgt = target_of_include(inc)
                    if tgt is None or tgt == owner:
                        continue
                    edges.setdefault((owner, tgt), []).append(rel)
                    if tgt == "relative":
                        ok = allowed is not None and "*" in allowed
                    elif allowed is None:
                        ok = owner in LAYERS and tgt in closure(owner) or owner == "dv"
                    else:
                        ok = tgt in allowed or "*" in allowed
                    if not ok:
                        bad.append(f"{rel}: includes \"{inc}\" ({owner} -> {tgt})")
    if listing:
        for (a, b), files in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(files)} files)")
    for line in sorted(set(bad)):
        print("not allowed:", line, file=sys.stderr)
    if bad:
        return 1
    print(f"include edges: {len(edges)}, all allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
