#pragma once

class QIODevice;

// Whether JPEG data holds the whole picture its header declares. libjpeg decodes a file cut
// short (a partial download or copy), or one whose header declares far more pixels than
// its data holds, with no more than a warning and the missing part filled grey; this check
// finds both before anything is decoded.
enum class JpegIntegrity {
    NotJpeg,  // does not start as JPEG data does
    Complete, // every segment whole, the picture data ending in the end marker, and enough of it
    Damaged,
};

// Reads `device` (random access) from its position through to the JPEG end marker and
// returns it to that position. Touches nothing shared, so pictures may be checked on any
// number of threads at once.
JpegIntegrity jpegIntegrity(QIODevice *device);
