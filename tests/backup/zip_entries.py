"""Prints what a standard reader sees in an archive: one tab-separated line per entry.

Fields: name bytes (hex), flag bits, method, CRC, date-time, external attributes, version made by,
host system, size, central extra (hex), local extra (hex). The first line is "ok" when every entry's
data reads back with a good CRC, or "bad NAME"; "skipped" when asked not to read the data.
"""
import struct
import sys
import zipfile

archive, mode = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(archive) as z:
    if mode == "test":
        bad = z.testzip()
        print("ok" if bad is None else "bad " + bad)
    else:
        print("skipped")
    with open(archive, "rb") as raw:
        for info in z.infolist():
            name = info.orig_filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")
            raw.seek(info.header_offset)
            header = raw.read(30)
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            raw.seek(info.header_offset + 30 + name_len)
            local_extra = raw.read(extra_len)
            print("\t".join([
                name.hex(), str(info.flag_bits), str(info.compress_type), "%08x" % info.CRC,
                "-".join("%02d" % v for v in info.date_time), "%08x" % info.external_attr,
                str(info.create_version), str(info.create_system), str(info.file_size),
                info.extra.hex(), local_extra.hex(),
            ]))
