#!/usr/bin/env python3
"""Writes xl/printerSettings/printerSettings{1,2,3}.bin of the XlsxRes templates.

A printer-settings part holds a DEVMODEW record. This one names no printer
and asks for what the worksheets' page setup says: A4 portrait, one copy,
200 dpi. Run it from this folder; the three outputs are committed.
"""
import struct

DM_ORIENTATION, DM_PAPERSIZE, DM_COPIES, DM_PRINTQUALITY, DM_YRESOLUTION = 0x1, 0x2, 0x100, 0x400, 0x2000
SIZE = 220  # sizeof(DEVMODEW) without driver data


def devmode():
    fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION
    data = b"\0" * 64                                   # dmDeviceName: none
    data += struct.pack("<HHHHI", 0x0401, 0, SIZE, 0, fields)
    # orientation, paper size, paper length, paper width, scale, copies, default source, print quality
    data += struct.pack("<hhhhhhhh", 1, 9, 0, 0, 100, 1, 0, 200)
    # colour, duplex, y resolution, TrueType option, collate
    data += struct.pack("<hhhhh", 1, 1, 200, 0, 0)
    data += b"\0" * 64                                  # dmFormName
    data += struct.pack("<HIII", 0, 0, 0, 0)            # log pixels, bits per pel, pels width, pels height
    data += struct.pack("<II", 0, 0)                    # display flags, display frequency
    data += struct.pack("<IIIIII", 0, 0, 0, 0, 0, 0)    # ICM method and intent, media, dither, reserved
    data += struct.pack("<II", 0, 0)                    # panning width and height
    assert len(data) == SIZE, len(data)
    return data


for n in (1, 2, 3):
    with open(f"xl/printerSettings/printerSettings{n}.bin", "wb") as f:
        f.write(devmode())
