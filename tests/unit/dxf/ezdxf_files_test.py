#!/usr/bin/python3
"""`lumo dxf scan` and `lumo dxf convert` on drawings written by another program.

ezdxf (Debian's python3-ezdxf) writes DXF files of three generations: R12 in code page
ANSI_1252 (Hebrew of the Windows forms then goes in \\U+XXXX escapes), R2000 in ANSI_1255 and
R2018 in UTF-8. Each holds texts in every legacy form, a multiline text with codes, a block with
an attribute definition and an inserted attribute, and a text in paper space. The files are
scanned and converted, and the results read back with ezdxf: every converted string says the
Hebrew it was made from, everything else of the drawing is what it was, and a line by line
comparison shows only the lines of converted strings (and the font lines of the retargeted
styles) changed.

usage: ezdxf_files_test.py LUMO [unittest arguments]
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

import ezdxf

LUMO = sys.argv.pop(1) if len(sys.argv) > 1 else "lumo"

FONTS = "[Fonts]\nHEBDOS=DosHebrew\nHEBKEYS=DosEnglish\nHEBKEYSR=DosEnglishR\nHEBWIN=Windows\n"
STYLES = [("HDOS", "hebdos.shx", "DosHebrew"), ("HKEYS", "hebkeys.shx", "DosEnglish"),
          ("HKEYSR", "hebkeysr.shx", "DosEnglishR"), ("HWIN", "hebwin.shx", "Windows")]
LINE = "שלום (עולם) 12"
VERSIONS = [("R12", "ANSI_1252", "cp1252"), ("R2000", "ANSI_1255", "cp1255"), ("R2018", None, None)]


def lumo(*args, check=True):
    run = subprocess.run([LUMO, *args], capture_output=True)
    if check and run.returncode != 0:
        raise AssertionError(f"lumo {' '.join(args)}: exit {run.returncode}\n{run.stderr.decode()}")
    return run


def widen_1255(data):
    """Windows-1255 bytes as Windows reads them: the undefined bytes as the code points of the same value."""
    out = ""
    for b in data:
        try:
            out += bytes([b]).decode("cp1255")
        except UnicodeDecodeError:
            out += chr(b)
    return out


def stored(form, text, encoding):
    """`text` in a legacy form, as a string the CAD program would hold (encoded by lumo itself)."""
    hexed = subprocess.run([LUMO, "encode", "--type", form, "--hex"], input=(text + "\n").encode(),
                           capture_output=True, check=True).stdout.decode().strip()
    s = widen_1255(bytes.fromhex(hexed))
    if encoding is None:
        return s
    # A code point of the first 256 the file's code page lacks is kept as its raw byte, as the CAD
    # program keeps it (ezdxf writes a surrogate escape back as that byte).
    out = ""
    for c in s:
        try:
            c.encode(encoding)
            out += c
        except UnicodeEncodeError:
            out += chr(0xDC00 + ord(c)) if ord(c) <= 0xFF else c
    return out


def as_read(s, encoding):
    """An ezdxf string as the CAD program reads it: \\U+XXXX escapes resolved (ezdxf leaves them),
    raw bytes by the code page."""
    s = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), s)
    out = ""
    for c in s:
        if 0xDC80 <= ord(c) <= 0xDCFF:
            b = bytes([ord(c) - 0xDC00])
            try:
                out += b.decode(encoding)
            except UnicodeDecodeError:
                out += chr(b[0])
        else:
            out += c
    return out


def make_drawing(path, version, codepage, encoding):
    """The drawing, and what each of its texts says: handle -> (style, logical text)."""
    doc = ezdxf.new(version)
    if codepage:
        doc.header["$DWGCODEPAGE"] = codepage
        doc.encoding = encoding
    for name, font, _ in STYLES:
        doc.styles.new(name, dxfattribs={"font": font, "bigfont": "hebbig.shx"} if name == "HDOS" else {"font": font})
    doc.styles.new("ROMAN", dxfattribs={"font": "romans.shx"})
    msp = doc.modelspace()
    expected = {}
    for name, _, form in STYLES:
        if version == "R12" and form == "DosHebrew":
            continue  # below: its letters meet the code page
        e = msp.add_text(stored(form, LINE, encoding), dxfattribs={"style": name, "layer": "HEB"})
        expected[e.dxf.handle] = (name, LINE)
    e = msp.add_text("Plain text 12", dxfattribs={"style": "ROMAN"})
    expected[e.dxf.handle] = ("ROMAN", "Plain text 12")
    if version != "R12":
        mtext = ("{\\fArial|b0;" + stored("DosHebrew", "חדר שינה", encoding) + "}\\P" +
                 stored("DosHebrew", "מטבח 2", encoding) + "\\P%%c50 \\H2.5x;" + stored("DosHebrew", "גג", encoding))
        e = msp.add_mtext(mtext, dxfattribs={"style": "HDOS"})
        expected[e.dxf.handle] = ("HDOS", "{\\fArial|b0;חדר שינה}\\Pמטבח 2\\P%%c50 \\H2.5x;גג")
    block = doc.blocks.new("TITLE")
    e = block.add_attdef("ROOM", (0, 0), dxfattribs={"style": "HKEYS"})
    e.dxf.text = stored("DosEnglish", "חדר", encoding)
    expected[e.dxf.handle] = ("HKEYS", "חדר")
    ref = msp.add_blockref("TITLE", (0, 0))
    e = ref.add_attrib("ROOM", stored("DosEnglish", "סלון", encoding), (0, 0), dxfattribs={"style": "HKEYS"})
    expected[e.dxf.handle] = ("HKEYS", "סלון")
    e = doc.layout("Layout1").add_text(stored("Windows", "כותרת", encoding), dxfattribs={"style": "HWIN"})
    expected[e.dxf.handle] = ("HWIN", "כותרת")
    doc.saveas(path)
    return expected


def texts(doc):
    """Every text of the drawing by handle: (type, style, string as stored)."""
    found = {}
    spaces = [doc.modelspace(), *[doc.layout(n) for n in doc.layout_names() if n != "Model"], *doc.blocks]
    for space in spaces:
        for e in space:
            entities = [e, *e.attribs] if e.dxftype() == "INSERT" else [e]
            for t in entities:
                if t.dxftype() in ("TEXT", "ATTRIB", "ATTDEF"):
                    found[t.dxf.handle] = (t.dxftype(), t.dxf.style, t.dxf.text)
                elif t.dxftype() == "MTEXT":
                    found[t.dxf.handle] = (t.dxftype(), t.dxf.style, t.text)
    return found


def entity_attributes(doc):
    """Every entity's DXF attributes but its string, by handle."""
    found = {}
    for e in doc.entitydb.values():
        attribs = dict(e.dxf.all_existing_dxf_attribs())
        attribs.pop("text", None)
        found[e.dxf.handle] = (e.dxftype(), attribs)
    return found


class DxfFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.fonts = os.path.join(self.dir.name, "HebFonts.txt")
        with open(self.fonts, "w", encoding="ascii") as f:
            f.write(FONTS)

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def test_scan_decodes_every_text_in_each_version(self):
        for version, codepage, encoding in VERSIONS:
            with self.subTest(version=version):
                expected = make_drawing(self.path("in.dxf"), version, codepage, encoding)
                result = json.loads(lumo("dxf", "scan", "--json", "--fonts", self.fonts, self.path("in.dxf")).stdout)
                self.assertEqual(result["encoding"], codepage or "UTF-8")
                forms = {s["name"]: s["form"] for s in result["styles"]}
                for name, font, form in STYLES:
                    self.assertEqual(forms[name], form)
                self.assertEqual(forms["ROMAN"], "unknown")
                decoded = {t["handle"]: (t["style"], t["text"]) for t in result["entities"]}
                self.assertEqual(decoded, expected)
                where = {t["handle"]: t["where"] for t in result["entities"]}
                self.assertEqual(sorted(set(where.values())), ["block TITLE", "model", "paper"])

    def test_convert_rewrites_only_the_hebrew_strings(self):
        for version, codepage, encoding in VERSIONS:
            for target in ("logical", "truetype"):
                with self.subTest(version=version, target=target):
                    source, result = self.path("in.dxf"), self.path(f"out-{target}.dxf")
                    expected = make_drawing(source, version, codepage, encoding)
                    with open(source, "rb") as f:
                        before_bytes = f.read()
                    run = lumo("dxf", "convert", "--fonts", self.fonts, source, result, "--to", target)
                    self.assertIn(b"converted in styles HDOS;HKEYS;HKEYSR;HWIN", run.stdout)
                    with open(source, "rb") as f:
                        self.assertEqual(f.read(), before_bytes, "the input is never changed")
                    self.check_converted(source, result, expected, target, encoding)

    def check_converted(self, source, result, expected, target, encoding):
        before, after = ezdxf.readfile(source), ezdxf.readfile(result)
        old, new = texts(before), texts(after)
        self.assertEqual(old.keys(), new.keys())
        converted = 0
        for handle, (kind, style, text) in new.items():
            name, logical = expected[handle]
            if name == "ROMAN":
                self.assertEqual(text, old[handle][2])
                continue
            text = as_read(text, encoding)
            if target == "logical":
                self.assertEqual(text, logical, handle)
            else:
                # The TrueType form reads back as the same Hebrew; a text all in Hebrew keeps
                # its reading order in it.
                self.assertEqual(self.decode_truetype(text, kind == "MTEXT"), logical, handle)
                if " " not in logical and "(" not in logical:
                    self.assertEqual(text, logical, handle)
            if text != as_read(old[handle][2], encoding):
                converted += 1
        self.assertGreater(converted, 0)

        # Everything but the strings (and the retargeted fonts) is as it was.
        self.assertEqual(entity_attributes(before).keys(), entity_attributes(after).keys())
        for handle, (kind, attribs) in entity_attributes(before).items():
            other = entity_attributes(after)[handle]
            if kind == "STYLE" and target == "truetype" and attribs.get("name") in [s[0] for s in STYLES]:
                self.assertEqual(other[1]["font"], "arial.ttf")
                self.assertEqual(other[1].get("bigfont", ""), "")
                attribs = {k: v for k, v in attribs.items() if k not in ("font", "bigfont")}
                other = (other[0], {k: v for k, v in other[1].items() if k not in ("font", "bigfont")})
            self.assertEqual(other, (kind, attribs), handle)
        with open(source, "rb") as f:
            raw = f.read()
        for var in before.header.varnames():
            # ezdxf makes up the variables a file lacks (new GUIDs) and sets the times on loading.
            if b"\n" + var.encode() + b"\n" in raw and not var.startswith("$TD"):
                self.assertEqual(after.header.get(var), before.header.get(var), var)

        # Line by line: only value lines of strings and, for truetype, of font groups differ.
        with open(source, "rb") as f:
            lines_before = f.read().split(b"\n")
        with open(result, "rb") as f:
            lines_after = f.read().split(b"\n")
        self.assertEqual(len(lines_before), len(lines_after))
        changed = [i for i, (a, b) in enumerate(zip(lines_before, lines_after)) if a != b]
        self.assertGreater(min(changed), lines_before.index(b"ENDSEC"), "the header is as it was")
        allowed = {b"1", b"3", b"4"} if target == "truetype" else {b"1"}
        for i in changed:
            self.assertEqual(i % 2, 1, f"line {i + 1} is a group code")
            self.assertIn(lines_before[i - 1].strip(), allowed, f"line {i + 1}")
        self.assertEqual(sum(1 for i in changed if lines_before[i - 1].strip() == b"1"), converted)

    def decode_truetype(self, text, multiline):
        """The TrueType form in logical order, by lumo's decode (a multiline text run by run)."""
        if not multiline:
            return self.decode_runs([text])[0]
        # The runs of this test's multiline text lie between its codes.
        parts = re.split(r"(\{\\fArial\|b0;|\}|\\P|\\H2\.5x;)", text)
        runs = [p for i, p in enumerate(parts) if i % 2 == 0]
        decoded = self.decode_runs(runs)
        return "".join(decoded[i // 2] if i % 2 == 0 else p for i, p in enumerate(parts))

    def decode_runs(self, runs):
        hexed = "".join(r.encode("cp1255").hex() + "\n" for r in runs)
        run = subprocess.run([LUMO, "decode", "--type", "TrueType", "--hex"], input=hexed.encode(),
                             capture_output=True, check=True)
        return run.stdout.decode().split("\n")[: len(runs)]

    def test_a_text_the_code_page_mangled_is_kept_and_reported(self):
        # In an ANSI_1252 drawing the DOS Hebrew lamed (byte 0x8C) reads as a Latin letter no
        # conversion can carry: the text stays as stored, the others are converted, exit 1.
        doc = ezdxf.new("R12")
        doc.styles.new("HDOS", dxfattribs={"font": "hebdos.shx"})
        kept = doc.modelspace().add_text(stored("DosHebrew", LINE, "cp1252"), dxfattribs={"style": "HDOS"})
        done = doc.modelspace().add_text(stored("DosHebrew", "אב", "cp1252"), dxfattribs={"style": "HDOS"})
        doc.saveas(self.path("r12.dxf"))
        run = lumo("dxf", "convert", "--fonts", self.fonts, self.path("r12.dxf"), self.path("out.dxf"), "--to", "logical",
                   check=False)
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"TEXT {kept.dxf.handle} kept as stored".encode(), run.stderr)
        old, new = texts(ezdxf.readfile(self.path("r12.dxf"))), texts(ezdxf.readfile(self.path("out.dxf")))
        self.assertEqual(new[kept.dxf.handle], old[kept.dxf.handle])
        self.assertEqual(as_read(new[done.dxf.handle][2], "cp1252"), "אב")

    def test_a_drawing_without_hebrew_is_written_byte_for_byte(self):
        doc = ezdxf.new("R2018")
        doc.styles.new("ROMAN", dxfattribs={"font": "romans.shx"})
        doc.modelspace().add_text("Ground floor 1:50", dxfattribs={"style": "ROMAN"})
        doc.modelspace().add_mtext("{\\fArial;Notes}\\Pline 2")
        doc.saveas(self.path("plain.dxf"))
        for target in ("truetype", "logical"):
            lumo("dxf", "convert", "--fonts", self.fonts, self.path("plain.dxf"), self.path("out.dxf"), "--to", target)
            with open(self.path("plain.dxf"), "rb") as a, open(self.path("out.dxf"), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_binary_and_cut_short_files_are_refused_and_nothing_is_written(self):
        make_drawing(self.path("good.dxf"), "R2000", "ANSI_1255", "cp1255")
        doc = ezdxf.readfile(self.path("good.dxf"))
        doc.saveas(self.path("binary.dxf"), fmt="bin")
        with open(self.path("good.dxf"), "rb") as f:
            lines = f.read().split(b"\n")
        with open(self.path("short.dxf"), "wb") as f:
            f.write(b"\n".join(lines[: len(lines) // 2 + 1]))  # ends on a group code
        for name, message in (("binary.dxf", b"binary DXF"), ("short.dxf", b"no value line")):
            with self.subTest(name=name):
                out = self.path("out-" + name)
                run = lumo("dxf", "convert", "--fonts", self.fonts, self.path(name), out, "--to", "truetype", check=False)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertIn(b"nothing was written", run.stderr)
                self.assertFalse(os.path.exists(out))
                self.assertEqual(os.listdir(self.dir.name).count("out-" + name), 0)
                scan = lumo("dxf", "scan", "--fonts", self.fonts, self.path(name), check=False)
                self.assertEqual(scan.returncode, 1)


if __name__ == "__main__":
    unittest.main()
