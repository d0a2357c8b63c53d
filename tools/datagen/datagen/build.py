"""Generates the whole data folder from the manifest.

Pictures, fonts and sounds are made in parallel worker processes; each job
depends only on its own table entry, and the files are written in path order,
so the output is the same bytes on every run.  Files left over from an earlier
run that the manifest no longer lists are removed."""

import json
import multiprocessing
import os

from . import fonts, icons, imagefile, manifest, pack, resource_list, scripts, sounds, tables
from .paint import paint

FILE_LIST = ".datagen-files"

# Slow jobs first, so that the pool stays busy until the end.
HEAVY = {"music_intro", "music_game", "Papyrus20", "Abaddon18", "Abaddon27", "frame",
         "king_backdrop", "main_menu", "main_menu_left", "main_menu_right", "battle_sounds"}


def jobs():
    listed = ([("font", f.name) for f in manifest.FONTS]
              + [("sound", s.name) for s in manifest.SOUNDS]
              + [("image", i.name) for i in manifest.IMAGES])
    return sorted(listed, key=lambda job: job[1] not in HEAVY)


_BY_NAME = {}


def _lookup(kind, name):
    if not _BY_NAME:
        _BY_NAME.update({("font", f.name): f for f in manifest.FONTS})
        _BY_NAME.update({("sound", s.name): s for s in manifest.SOUNDS})
        _BY_NAME.update({("image", i.name): i for i in manifest.IMAGES})
    return _BY_NAME[(kind, name)]


def run_job(job):
    kind, name = job
    spec = _lookup(kind, name)
    if kind == "font":
        return fonts.render(spec)
    if kind == "sound":
        return sounds.render(spec)
    return imagefile.encode(spec, paint(spec))


def text_files():
    files = {manifest.RESOURCE_LIST: resource_list.xml()}
    files.update({manifest.script_path(name): scripts.xml(name) for name in manifest.SCRIPTS})
    files.update({path: tables.csv(path) for path in manifest.TEXT_TABLES})
    files.update(icons.files())
    return files


def media_files(workers):
    files = {}
    if workers <= 1:
        results = map(run_job, jobs())
        for result in results:
            files.update(result)
        return files
    with multiprocessing.get_context("fork").Pool(workers) as pool:
        for result in pool.imap_unordered(run_job, jobs(), chunksize=1):
            files.update(result)
    return files


def packed(files):
    """Moves every picture (images, masks, glyph strips) into the resource pack;
    fonts' metrics and sounds stay loose, as the engine reads them."""
    pictures = {p: b for p, b in files.items() if p.endswith((".gif", ".jpg"))}
    loose = {p: b for p, b in files.items() if p not in pictures}
    items = {os.path.basename(p): b for p, b in pictures.items()}
    if len(items) != len(pictures):
        raise ValueError("two pictures share a file name")
    loose[pack.PACK_NAME] = pack.build(items)
    return loose


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def previous_files(out_dir):
    try:
        with open(os.path.join(out_dir, FILE_LIST), encoding="utf-8") as f:
            return set(f.read().split("\n")) - {""}
    except FileNotFoundError:
        return set()


def write_tree(out_dir, files):
    for stale in sorted(previous_files(out_dir) - set(files)):
        try:
            os.remove(os.path.join(out_dir, stale))
        except FileNotFoundError:
            pass
    for path in sorted(files):
        write_atomic(os.path.join(out_dir, path), files[path])
    write_atomic(os.path.join(out_dir, FILE_LIST), ("\n".join(sorted(files)) + "\n").encode("utf-8"))


def generate(out_dir, workers=None, use_pack=False, manifest_path=None, contact_sheet=None):
    workers = workers or min(8, os.cpu_count() or 1)
    files = text_files()
    files.update(media_files(workers))
    if contact_sheet:
        from . import contact
        contact.write(files, contact_sheet)
    if use_pack:
        files = packed(files)
    write_tree(out_dir, files)
    if manifest_path:
        write_atomic(os.path.abspath(manifest_path),
                     (json.dumps(manifest.as_json(), indent=1, sort_keys=True) + "\n").encode("utf-8"))
    return files
