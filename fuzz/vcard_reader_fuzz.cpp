// vCard files: the address book a user exports from another program and puts into the app.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "platform/contacts/VCardReader.h"
#include "uikit/NSString_Common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QList<PhoneContact> people = VCardReader::parse(fuzzBytes(data, size));
    // What the contact screens show of each person: the index letter of the name and the first
    // number.
    for (const PhoneContact &person : people) {
        (void)NSString_Common::firstCharacterOfString(person.compositeName);
        (void)VCardReader::compositeName(person.givenName, person.familyName);
        (void)person.firstPhoneNumber();
    }
    return 0;
}
