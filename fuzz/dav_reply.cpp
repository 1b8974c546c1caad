// What a CardDAV server sends is read without a crash or a hang: any bytes as a multistatus body,
// and any bytes as the server's vCard that an address is written over. The address written over
// it reads back with its own name and e-mail address, whatever else the server's text held.
#include <stdexcept>

#include "FuzzCheck.h"
#include "carddav/AddressCard.h"
#include "carddav/DavXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size).toByteArray();
    try {
        const carddav::Multistatus ms = carddav::parseMultistatus(bytes);
        for (const carddav::DavResponse& r : ms.responses) FUZZ_CHECK(r.status >= 0 && r.status < 1000);
    } catch (const std::runtime_error&) {
        // not a multistatus: the client reports a bad reply
    }
    carddav::readAddress(bytes);
    const carddav::AddressData ours{QStringLiteral("Yamada Taro"), QStringLiteral("taro@example.jp"),
                                    QStringLiteral("やまだ たろう"), QStringLiteral("会社\\営業/")};
    const QByteArray merged = carddav::writeAddress(ours, QStringLiteral("urn:uuid:1"), bytes);
    const std::optional<carddav::ServerAddress> back = carddav::readAddress(merged);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->data.name == ours.name);
    FUZZ_CHECK(back->data.address == ours.address);
    FUZZ_CHECK(back->data.reading == ours.reading);
    FUZZ_CHECK(back->data.folderSet == ours.folderSet);
    return 0;
}
