#!/usr/bin/env python3
"""Writes db/demo-config.sql, the demonstration configuration a new station database gets.

    scripts/gen-demo-config.py [output.sql]

The output defaults to db/demo-config.sql beside this script's folder. The record layouts
here mirror the station's codecs (station/engine/stationdata.cpp): little-endian numbers,
texts as length-prefixed code page 1250 strings. Every record is written whole, field by
field, and its size is checked against the codec's before anything is written.
"""

import pathlib
import struct
import sys

MACHINES = 8
SLOTS = 66  # supervisors 1..64 plus the unused slots 0 and 65
RECORD = 921  # one supervisor record
SETTINGS = 1691  # the settings record


def zeros(count):
    return f"LPAD(x'', {count}, x'00')"


def hexlit(data):
    return "x'" + data.hex().upper() + "'"


class Record:
    """One blob as a list of pieces: (expression, size, comment), or a heading line."""

    def __init__(self):
        self.pieces = []
        self.size = 0

    def heading(self, text):
        # Offsets in the comments that follow count from here.
        self.pieces.append(("heading", text, self.size))

    def _add(self, expr, size, comment):
        self.pieces.append(("piece", expr, size, comment))
        self.size += size

    def raw(self, data, comment):
        self._add(hexlit(data), len(data), comment)

    def zero(self, count, comment):
        self._add(zeros(count), count, comment)

    def u8(self, value, comment):
        self.raw(struct.pack("<B", value), comment)

    def u16(self, value, comment):
        self.raw(struct.pack("<H", value), comment)

    def i32(self, value, comment):
        self.raw(struct.pack("<i", value), comment)

    def f32(self, value, comment):
        self.raw(struct.pack("<f", value), comment)

    def string(self, text, capacity, comment):
        data = text.encode("cp1250")
        assert len(data) <= capacity, text
        if not data:
            self.zero(1 + capacity, f"{comment}: empty")
            return
        self.raw(bytes([len(data)]) + data, f'{comment}: "{text}"')
        if len(data) < capacity:
            self.zero(capacity - len(data), "")

    def sql(self, row):
        """The UPDATE that stores this blob as msnv_sets row `row`."""
        exprs = [p[1] for p in self.pieces if p[0] == "piece"]
        width = max(len(e) for e in exprs) + len("    CAST( AS BLOB SUB_TYPE 0)")
        out = ["UPDATE msnv_sets SET bl ="]
        offset = base = 0
        first = True
        for p in self.pieces:
            if p[0] == "heading":
                base = p[2]
                if not first:
                    out.append("")
                out.append(f"    /* {p[1]} */")
                continue
            _, expr, size, comment = p
            # The first piece makes the whole concatenation a blob, which has no 32 KB limit.
            text = f"    CAST({expr} AS BLOB SUB_TYPE 0)" if first else f"    || {expr}"
            first = False
            if comment:
                text = f"{text:<{width}} /* {offset - base:>4} {comment} */"
            out.append(text)
            offset += size
        out.append(f"WHERE id = {row};")
        return out


def supervisor(rec, n):
    rec.u8(1, "Use: in use")
    rec.u8(0, "MODE: 0, cycles and time")
    rec.string(f"Maszyna {n}", 100, "nazwa")
    rec.string("szt.", 30, "jednostka")
    rec.string("", 200, "Opis")
    rec.u16(n, f"we: main input {n}")
    rec.raw(bytes(6), "we_reset, we_blok, we_status: 0")
    rec.u8(0, "notwe: not inverted")
    rec.raw(bytes(12), "filtry top_on, top_off, tblokada: 0 s")
    rec.f32(1.0, "gniazd: 1.0 piece per cycle")
    rec.u8(0, "timemode: 0, work time while the signal is on")
    rec.i32(0, "timett: 0 s")
    rec.i32(30, "mpczas: 30 s micro-pause window")
    rec.u8(0, "trybczascykl: 0, switch-on to switch-on")
    rec.u8(0, "tryb_wydajnosc: 0, three minutes")
    rec.u8(0, "tryb_kasowania: 0")
    rec.u8(0, "panel_kolor: 0, always white")
    rec.u8(0, "lampa_off: lamp shown")
    rec.u8(0, "use_status: 0")
    rec.zero(8, "two reserved 4-byte slots")
    rec.zero(116, "DB: no switch-on, switch-off or resumption events")
    rec.u8(0, "kasowanie: 0")
    rec.zero(421, "b2..b4, i1..i4, st1, st2: reserved")


def konfig_sql():
    rec = Record()
    rec.heading(f"Slot 0, bytes 0..{RECORD - 1}: never used.")
    rec.zero(RECORD, "")
    for n in range(1, MACHINES + 1):
        rec.heading(f"Supervisor {n}, bytes {n * RECORD}..{(n + 1) * RECORD - 1}; "
                    "offsets within the record.")
        supervisor(rec, n)
        assert rec.size == (n + 1) * RECORD, (n, rec.size)
    rest = SLOTS - 1 - MACHINES
    rec.heading(f"Supervisors {MACHINES + 1}..64 and slot 65, bytes {rec.size}..{SLOTS * RECORD - 1}: "
                "not in use.")
    rec.zero(rest * RECORD, "")
    assert rec.size == SLOTS * RECORD == 60786
    return rec.sql(1)


def ustawienia_sql():
    rec = Record()
    rec.string("", 100, "firma")
    rec.u8(0, "schemat_zmian: 0, shifts 06-14, 14-22, 22-06")
    rec.zero(303, "reserved")
    rec.zero(4, "reserved (there is no list position 0)")
    for pos in range(1, MACHINES + 1):
        rec.i32(pos, f"kolejnosc[{pos}]: supervisor {pos}")
    rec.zero(4 * (64 - MACHINES), f"kolejnosc[{MACHINES + 1}..64]: empty positions")
    rec.zero(202, "reserved")
    rec.u8(0, "haslo_zamkniecia_on: closing asks for no password")
    rec.u8(0, "haslo_kasowania_on: counter reset asks for no password")
    rec.zero(420, "reserved")
    rec.string("", 200, "haslo_zamkniecia")
    rec.string("", 200, "haslo_kasowania")
    assert rec.size == SETTINGS
    return rec.sql(2)


HEADER = """\
/*
 * Demonstration configuration for the first run of a new station: eight
 * machines, "Maszyna 1".."Maszyna 8", watched on concentrator inputs 1..8
 * (or the simulator's boxes 1..8), listed in that order.
 *
 * Written by scripts/gen-demo-config.py; change the generator and run it
 * again rather than editing the bytes by hand.
 *
 * scripts/run-station.sh applies it only while it creates a new station
 * database (scripts/create-db.sh --data), in the same run as the schema, so
 * an existing database is never touched. Run by hand it replaces the whole
 * configuration in rows 1 and 2 of msnv_sets; it is meant for a database
 * just created from db/tarvominidb.sql.
 *
 * Every supervisor in use: counting mode 0 (cycles and time), unit "szt.",
 * no description, 1 piece per cycle, a 30 s micro-pause window, efficiency
 * over three minutes, all filter times 0, white window, lamp shown, no
 * events. Settings: no company line, shift scheme 0 (06-14, 14-22, 22-06),
 * no passwords.
 *
 * The blobs are the station's raw records: numbers little-endian, texts as
 * one length byte followed by that many bytes of code page 1250 text, the
 * rest of their room zero. Each record is spelled out field by field; the
 * comment shows the field's offset and value. LPAD(x'', n, x'00') is a run
 * of n zero bytes. The script is plain ASCII, so it reads the same under any
 * connection character set.
 */
"""


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "db" / "demo-config.sql"
    parts = [HEADER]
    parts.append("/* Row 1: the 66 supervisor records, 60,786 bytes. */")
    parts.extend(konfig_sql())
    parts.append("")
    parts.append("/* Row 2: the station settings, 1,691 bytes. */")
    parts.extend(ustawienia_sql())
    parts.append("")
    parts.append("COMMIT;")
    text = "\n".join(parts) + "\n"
    text.encode("ascii")  # the script has to stay plain ASCII
    target.write_text(text, encoding="ascii")


if __name__ == "__main__":
    main()
