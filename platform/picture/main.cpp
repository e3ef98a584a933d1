// ordwick-picture: reads one WMF or EMF picture from stdin and writes it as SVG to
// stdout. Exits 1 when the picture is not a metafile or cannot be converted, 2 on a
// read or write error. Runs under the caller's limits; it holds no state of its own.
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 16 * 1024 * 1024;

bool readAll(std::vector<unsigned char> &data)
{
    unsigned char buffer[65536];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stdin);
        data.insert(data.end(), buffer, buffer + count);
        if (data.size() > kMaxInput)
            return false;
        if (count < sizeof buffer)
            return !std::ferror(stdin);
    }
}

std::uint32_t word32(const std::vector<unsigned char> &data, std::size_t at)
{
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t(data[at + 3]) << 24;
}

// An EMF starts with its header record (type 1) carrying " EMF" at offset 40.
bool isEmf(const std::vector<unsigned char> &data)
{
    return data.size() >= 88 && word32(data, 0) == 1 && std::memcmp(&data[40], " EMF", 4) == 0;
}

// A WMF starts with a placeable header's key, or with a header of 9 words naming
// memory (1) or disk (2) as its kind.
bool isWmf(const std::vector<unsigned char> &data)
{
    if (data.size() >= 22 && word32(data, 0) == 0x9AC6CDD7)
        return true;
    return data.size() >= 18 && (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 &&
           data[3] == 0;
}

int emfToSvg(std::vector<unsigned char> &data)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char *>("");
    options.svgDelimiter = true;
    char *out = nullptr;
    std::size_t length = 0;
    const int ok =
        emf2svg(reinterpret_cast<char *>(data.data()), data.size(), &out, &length, &options);
    if (!ok || !out || length == 0) {
        std::free(out);
        return 1;
    }
    const bool written = std::fwrite(out, 1, length, stdout) == length;
    std::free(out);
    return written ? 0 : 2;
}

int wmfToSvg(std::vector<unsigned char> &data)
{
    wmfAPI *api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) != wmf_E_None)
        return 1;
    int result = 1;
    wmfD_Rect bbox;
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_mem_open(api, data.data(), long(data.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None &&
        wmf_display_size(api, &width, &height, 96, 96) == wmf_E_None && width > 0 && height > 0) {
        wmf_svg_t *svg = WMF_SVG_GetData(api);
        svg->out = wmf_stream_create(api, stdout);
        svg->Description = const_cast<char *>("");
        svg->bbox = bbox;
        svg->width = width;
        svg->height = height;
        if (svg->out && wmf_play(api, 0, &bbox) == wmf_E_None)
            result = std::fflush(stdout) == 0 ? 0 : 2;
    }
    wmf_api_destroy(api);
    return result;
}

} // namespace

int main()
{
    std::vector<unsigned char> data;
    if (!readAll(data))
        return 2;
    if (isEmf(data))
        return emfToSvg(data);
    if (isWmf(data))
        return wmfToSvg(data);
    return 1;
}
