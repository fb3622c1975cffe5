// Decodes one sample file a given number of times and nothing else: for counting instructions per
// decode with callgrind, which is steady whatever else the machine does. One decode's count is the
// difference between two runs over the difference of their counts: `decode_repeat 16-bit-565 1024 3`
// less `decode_repeat 16-bit-565 1024 1`, over 2.
#include "BmpDecoder.hpp"
#include "BmpSamples.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const TSampleKind* kind = nullptr;
    if (argc == 4)
        for (const TSampleKind& k : AllSampleKinds()) {
            std::string label = SampleLabel(k);
            for (char& c : label)
                if (c == ' ')
                    c = '-';
            if (label == argv[1])
                kind = &k;
        }
    const int side = argc == 4 ? std::atoi(argv[2]) : 0;
    const int count = argc == 4 ? std::atoi(argv[3]) : 0;
    if (!kind || side < 1 || count < 1) {
        std::fprintf(stderr, "usage: decode_repeat KIND SIDE COUNT (KIND: 24-bit, 16-bit-565, RLE8, ...)\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = MakeSampleBmp(*kind, side, side);
    std::uint32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += DecodeBmp(file.data(), file.size()).Pixels[0];
    return sum == 1 ? 1 : 0; // the pixels are used, so no decode is left out
}
