# Reads a VS_VERSIONINFO resource (as wrestool --raw extracts it), given as
# one unsigned 16-bit word a line (od -An -v -tu2 -w2), and prints what it
# holds, one line each:
#   FileVersion=A.B.C.D and ProductVersion=A.B.C.D   from VS_FIXEDFILEINFO
#   FileType=N                                        (1: an application)
#   BLOCK/KEY=TEXT        each string, for example 042404B0/FileVersion=1.0.0
#   Translation=LANG,CODEPAGE                         from VarFileInfo
# Every entry is wLength, wValueLength, wType, a key in UTF-16 ending in 0,
# padding to 4 bytes, its value, padding, then its children up to wLength.
{ word[n++] = $1 + 0 }

function utf16(at, units,    text, i, c) { # at, units: in words
    text = ""
    for (i = 0; i < units && word[at + i] != 0; i++) {
        c = word[at + i]
        text = text (c < 128 ? sprintf("%c", c) : sprintf("\\u%04x", c))
    }
    return text
}
function align(bytes) { return int((bytes + 3) / 4) * 4 }
function dword(at) { return word[at] + 65536 * word[at + 1] }
function version(at) { # at: the word where MS, then LS, begins
    return int(word[at + 1]) "." int(word[at]) "." int(word[at + 3]) "." int(word[at + 2])
}

# entry OFFSET PATH: reads the entry at byte OFFSET; returns its end.
function entry(offset, path,    size, value_length, type, key, k, value, end, child) {
    size = word[offset / 2]
    value_length = word[offset / 2 + 1]
    type = word[offset / 2 + 2]
    key = utf16(offset / 2 + 3, 1000)
    k = align(offset + 6 + 2 * (length(key) + 1))
    end = offset + size
    if (key == "VS_VERSION_INFO") {
        if (dword(k / 2) != 4277077181) { print "error=no VS_FIXEDFILEINFO signature"; exit 1 }
        print "FileVersion=" version(k / 2 + 4)
        print "ProductVersion=" version(k / 2 + 8)
        print "FileType=" dword(k / 2 + 18)
        child = align(k + value_length)
    } else if (key == "Translation") {
        print "Translation=" sprintf("0x%04X,%d", word[k / 2], word[k / 2 + 1])
        child = end
    } else if (type == 1 && value_length > 0 && path ~ /^StringFileInfo\//) {
        print substr(path, 16) key "=" utf16(k / 2, value_length)
        child = end
    } else {
        child = align(k + (type == 1 ? 2 : 1) * value_length)
    }
    while (child < end) child = align(entry(child, path (key == "VS_VERSION_INFO" ? "" : key "/")))
    return end
}

END {
    if (n < 3) { print "error=no resource"; exit 1 }
    entry(0, "")
}
