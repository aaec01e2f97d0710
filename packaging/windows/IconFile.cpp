// Builds the executable's icon file from one that holds the bitmap sizes and PNG files to add to
// it as they are, which is how Windows wants its 256-pixel image:
//   tumblet-iconfile OUT.ico BITMAPS.ico IMAGE.png...
// ImageMagick's own choice of format for that size has changed between its releases, so it is
// left to this program.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Image {
    Bytes entry; // its 16 bytes of the directory, the offset still to be set
    Bytes data;
};

// A file that cannot be opened leaves the stream failed, so the result is false. An empty file
// still counts as read, which is why callers check the size before they look at a byte.
bool Read(const char* name, Bytes* bytes) {
    std::ifstream in(name, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

// Lowest byte first, so the loop starts at the highest: the bytes 00 01 give 256. Nothing checks
// the range here; the caller must know that at + length fits.
std::uint32_t Number(const Bytes& bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// The reverse of Number. It overwrites bytes that must already exist and never grows the vector.
void Put(Bytes* bytes, std::size_t at, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i)
        (*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "tumblet-iconfile: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Fail("usage: tumblet-iconfile OUT.ico BITMAPS.ico IMAGE.png...");
    Bytes base;
    // The size test has to come before the Number calls, which read the six header bytes.
    if (!Read(argv[2], &base) || base.size() < 6 || Number(base, 0, 2) != 0 || Number(base, 2, 2) != 1)
        return Fail(std::string(argv[2]) + " is no icon file");
    std::vector<Image> images;
    const std::uint32_t count = Number(base, 4, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries follow the 6-byte header, 16 bytes each: the third (i = 2) starts at 38.
        const std::size_t at = 6 + 16 * std::size_t(i);
        if (at + 16 > base.size())
            return Fail(std::string(argv[2]) + " is cut short");
        const std::uint32_t size = Number(base, at + 8, 4);
        const std::uint32_t offset = Number(base, at + 12, 4);
        // Compared by subtraction because offset + size can wrap in 32 bits: 16 + 4294967288 would
        // give 8 and pass.
        if (offset > base.size() || size > base.size() - offset)
            return Fail(std::string(argv[2]) + " is cut short");
        images.push_back({Bytes(base.begin() + at, base.begin() + at + 16),
                          Bytes(base.begin() + offset, base.begin() + offset + size)});
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int a = 3; a < argc; ++a) {
        Bytes png;
        // 33 bytes are the signature (8) and the whole IHDR chunk (25), so the reads at 12, 16 and
        // 20 stay inside.
        if (!Read(argv[a], &png) || png.size() < 33 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
            BigEndian32(png, 12) != 0x49484452 /* IHDR */)
            return Fail(std::string(argv[a]) + " is no PNG file");
        const std::uint32_t width = BigEndian32(png, 16);
        const std::uint32_t height = BigEndian32(png, 20);
        // Zero is refused as well, since an entry's 0 would be taken as 256.
        if (width == 0 || width > 256 || height == 0 || height > 256)
            return Fail(std::string(argv[a]) + " is larger than an icon's 256 pixels");
        Bytes entry(16, 0);
        entry[0] = static_cast<unsigned char>(width & 0xFF); // 0 stands for 256
        entry[1] = static_cast<unsigned char>(height & 0xFF);
        Put(&entry, 4, 1, 2);  // planes
        Put(&entry, 6, 32, 2); // bits per pixel
        Put(&entry, 8, std::uint32_t(png.size()), 4);
        images.push_back({entry, png});
    }
    Bytes out(6, 0);
    Put(&out, 2, 1, 2);
    Put(&out, 4, std::uint32_t(images.size()), 2);
    // Image data starts right after the directory: with three images at 54, and if the first holds
    // 1000 bytes, the second is at 1054.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (Image& image : images) {
        Put(&image.entry, 12, offset, 4);
        out.insert(out.end(), image.entry.begin(), image.entry.end());
        offset += std::uint32_t(image.data.size());
    }
    // Same order as the loop above, or the offsets would point at the wrong images.
    for (const Image& image : images)
        out.insert(out.end(), image.data.begin(), image.data.end());
    // Opened only once every input has been read and accepted, so a refused input leaves an
    // existing output untouched.
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // Closing flushes what is buffered, so a late write error shows only in the test after it.
    file.close();
    if (!file)
        return Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
