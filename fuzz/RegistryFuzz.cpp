// registry.reg as the registry reader takes it: decoding, continuations, keys and values; every
// key is found again by its own name, whatever case it is asked in.

#include "FuzzSupport.h"
#include "Platform.Files.h"
#include "Platform.Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const TRegistryHive Hive = ParseRegistryText(SplitLines(DecodeText(InputBytes(Data, Size))));
    for (const TRegistryKey &Key : Hive.Keys) {
        Check(Hive.Find(Key.Name) == &Key, "a key is found by its name");
        // Case is ignored as the simple case folding has it; upper and lower case of letters such
        // as the dotless i are other names, not other cases.
        Check(Hive.Find(Key.Name.toCaseFolded()) == &Key, "a key is found by its name in any case");
        for (const TRegistryValue &Value : Key.Values) {
            const TRegistryValue *Found = Key.Find(Value.Name);
            Check(Found && Found->Name.compare(Value.Name, Qt::CaseInsensitive) == 0, "a value is found by its name");
        }
    }
    return 0;
}
