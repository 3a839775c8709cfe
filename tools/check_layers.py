#!/usr/bin/env python3
"""Fails when an include points up the library order.

Each library may include only itself and the libraries below it; the engine knows nothing of the game,
and only the desktop backend (and the tools and tests above it) may include SDL. Usage:
    check_layers.py SOURCE_ROOT
prints one line per offending include and exits 1 when there is any.
"""
import os
import re
import sys

# What each library may include, by top folder ("engine/backend/sdl" and "engine/testing" are
# libraries of their own). Folders not listed (app, tests, bench, tools) may include anything.
BELOW = {
    'engine': {'engine'},
    'engine_sdl': {'engine', 'engine_sdl'},
    'engine_testing': {'engine', 'engine_sdl', 'engine_testing'},
    'core': {'engine', 'core'},
    'ui': {'engine', 'core', 'ui'},
    'gameplay': {'engine', 'core', 'ui', 'gameplay'},
    'online': {'engine', 'core', 'ui', 'online'},
    'songselect': {'engine', 'core', 'ui', 'gameplay', 'online', 'songselect'},
    'cards': {'engine', 'core', 'ui', 'online', 'cards'},
    'collections': {'engine', 'core', 'ui', 'online', 'cards', 'collections'},
    'frontend': {'engine', 'core', 'ui', 'gameplay', 'online', 'songselect', 'cards', 'collections',
                 'frontend'},
    'content': {'content'},
    # The local game server: its own top layer, including nothing of the game and included by nothing.
    'devserver': {'devserver'},
}
# Libraries that may include platform headers (SDL) directly.
MAY_USE_SDL = {'engine_sdl', 'engine_testing', 'content'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def library_of(path):
    """The library a repository-relative path belongs to, or None for unlisted folders."""
    parts = path.split('/')
    if parts[0] == 'engine':
        if parts[1:3] == ['backend', 'sdl']:
            return 'engine_sdl'
        if parts[1:2] == ['testing']:
            return 'engine_testing'
        return 'engine'
    return parts[0] if parts[0] in BELOW else None


def violations(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, '/')
            if rel.startswith('build/'):
                continue
            lib = library_of(rel)
            if lib is None:
                continue
            with open(full, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == '<':
                        if target.startswith('SDL') and lib not in MAY_USE_SDL:
                            found.append(f'{rel}:{number}: {lib} includes the platform header <{target}>')
                        continue
                    target_lib = library_of(target)
                    if target_lib is not None and target_lib not in BELOW[lib]:
                        found.append(f'{rel}:{number}: {lib} includes "{target}" from {target_lib}, above it')
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} include(s) point up the library order', file=sys.stderr)
        return 1
    print('every include points down the library order')
    return 0


if __name__ == '__main__':
    sys.exit(main())
