#!/usr/bin/env python3
"""Fails when code reaches up the library order, or when two classes share a name.

Each library may include only itself and the libraries below it; the engine knows nothing of the game,
only the desktop backend (and the tools and tests above it) may include SDL, and only the engine's video
folder FFmpeg. Includes are read in both forms (<core/x.h> and "core/x.h") and relative ones
("../../gameplay/x.h") are resolved against their file's folder. A forward declaration of a class that a
library above defines reaches up as surely as an include. Two classes of one qualified name anywhere in
the libraries break the one-definition rule without a word from the linker. Usage:
    check_layers.py SOURCE_ROOT
prints one line per finding and exits 1 when there is any.
"""
import os
import re
import sys

# What each library may include, by top folder ("engine/backend/sdl" and "engine/testing" are
# libraries of their own). Folders not listed (app, tests, bench, tools) may include anything.
# The order: engine < core < ui < {gameplay, online} < menu < cards < songselect < collections < frontend.
_ENGINE = {'engine'}
_CORE = _ENGINE | {'core'}
_UI = _CORE | {'ui'}
_MENU = _UI | {'gameplay', 'online', 'menu'}
_CARDS = _MENU | {'cards'}
_SONGSELECT = _CARDS | {'songselect'}
_COLLECTIONS = _SONGSELECT | {'collections'}
BELOW = {
    'engine': _ENGINE,
    'engine_sdl': _ENGINE | {'engine_sdl'},
    'engine_testing': _ENGINE | {'engine_sdl', 'engine_testing'},
    'core': _CORE,
    'ui': _UI,
    'gameplay': _UI | {'gameplay'},
    'online': _UI | {'online'},
    'menu': _MENU,
    'cards': _CARDS,
    'songselect': _SONGSELECT,
    'collections': _COLLECTIONS,
    'frontend': _COLLECTIONS | {'frontend'},
    'content': {'content'},
    # The local game server: its own top layer, including nothing of the game and included by nothing.
    'devserver': {'devserver'},
}
# Libraries that may include platform headers (SDL) directly.
MAY_USE_SDL = {'engine_sdl', 'engine_testing', 'content'}
# FFmpeg: the engine's video decoding, and the content generator that encodes the demo clip.
FFMPEG = re.compile(r'^(libavformat|libavcodec|libavutil|libswscale|libswresample|libavfilter|libavdevice)/')
MAY_USE_FFMPEG_FOLDERS = ('engine/video/', 'content/')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Comments, string and character literals (raw strings included), blanked before declarations are read.
_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<![\w])\'(?:\\.|[^\'\\\n])*\'',
                    re.S)
_DECLARATIONS = re.compile(
    r'^[ \t]*#[^\n]*'                                    # a preprocessor line
    r'|\benum\s+(?:class|struct)\s+\w+'                  # a scoped enum, not a class
    r'|\bnamespace\s+((?:\w+\s*::\s*)*\w+)\s*\{'         # a named namespace opens
    r'|\bnamespace\s*\{'                                 # an anonymous one
    r'|\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(:(?!:)|[{;])'
    r'|\{|\}', re.M)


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


def source_files(root):
    """Repository-relative paths of the C++ files of the listed libraries."""
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root).replace(os.sep, '/')
        if rel_folder == 'build' or rel_folder.startswith('build/'):
            dirs[:] = []
            continue
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            rel = name if rel_folder == '.' else f'{rel_folder}/{name}'
            if library_of(rel) is not None:
                yield rel


def resolve(rel, kind, target, root):
    """The repository-relative file an include names: beside the including file first for a quoted or
    relative name, else from the root. None when it names nothing of the tree (a system header)."""
    if kind == '"' or target.startswith('.'):
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, '/')
        if target.startswith('.') or os.path.exists(os.path.join(root, beside)):
            return beside
    return target


def include_findings(rel, lib, lines, root):
    found = []
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, target = m.groups()
        shown = f'<{target}>' if kind == '<' else f'"{target}"'
        if target.split('/')[-1].startswith('SDL') or target.startswith('SDL2/'):
            if lib not in MAY_USE_SDL:
                found.append(f'{rel}:{number}: {lib} includes the platform header {shown}')
            continue
        if FFMPEG.match(target):
            if not rel.startswith(MAY_USE_FFMPEG_FOLDERS):
                found.append(f'{rel}:{number}: {lib} includes the FFmpeg header {shown} outside engine/video/')
            continue
        path = resolve(rel, kind, target, root)
        target_lib = library_of(path)
        if target_lib is not None and target_lib not in BELOW[lib]:
            via = '' if path == target else f' ({path})'
            found.append(f'{rel}:{number}: {lib} includes {shown}{via} from {target_lib}, above it')
    return found


def blank_noise(text):
    """The text with comments and literals blanked, its lines kept where they were."""
    return _NOISE.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def declarations(text):
    """(kind, qualified name, line) of every class defined ('def') or forward-declared ('fwd') at
    namespace scope; classes inside anonymous namespaces are left out, being private to their file."""
    text = blank_noise(text)
    stack = []  # a namespace's name, '' for an anonymous one, None for any other block
    out = []
    for m in _DECLARATIONS.finditer(text):
        token = m.group(0)
        if token.lstrip().startswith('#') or token.startswith('enum'):
            continue
        if m.group(1) is not None:
            stack.append(re.sub(r'\s+', '', m.group(1)))
        elif token.startswith('namespace'):
            stack.append('')
        elif m.group(2) is not None:
            at_namespace_scope = all(entry for entry in stack)
            if at_namespace_scope:
                name = '::'.join(stack + [m.group(2)])
                line = text.count('\n', 0, m.start()) + 1
                out.append(('fwd' if m.group(3) == ';' else 'def', name, line))
            if m.group(3) == '{':
                stack.append(None)
        elif token == '{':
            stack.append(None)
        elif token == '}':
            if stack:
                stack.pop()
    return out


def violations(root):
    found = []
    sources = list(source_files(root))
    texts = {}
    for rel in sources:
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            texts[rel] = f.read()

    defined = {}  # qualified name -> [(file, line)]
    forwards = []
    for rel in sources:
        lib = library_of(rel)
        found.extend(include_findings(rel, lib, texts[rel].split('\n'), root))
        for kind, name, line in declarations(texts[rel]):
            if kind == 'def':
                defined.setdefault(name, []).append((rel, line))
            else:
                forwards.append((rel, line, lib, name))

    for rel, line, lib, name in forwards:
        owners = {library_of(at) for at, _ in defined.get(name, [])}
        if owners and not owners & BELOW[lib]:
            above = ', '.join(sorted(owners))
            found.append(f'{rel}:{line}: {lib} declares {name} of {above}, above it')

    for name, places in sorted(defined.items()):
        files = sorted({at for at, _ in places})
        if len(files) > 1:
            first = next((at, line) for at, line in places if at == files[0])
            for at, line in places:
                if at != files[0]:
                    found.append(f'{at}:{line}: class {name} is also defined at {first[0]}:{first[1]}')
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} finding(s): code reaches up the library order or classes share a name',
              file=sys.stderr)
        return 1
    print('every include points down the library order and every class name is defined once')
    return 0


if __name__ == '__main__':
    sys.exit(main())
