// A module of resources only, for tests of forms whose resource cannot be read; this keeps the
// linker content.
extern "C" int DamagedFormResources()
{
    return 0;
}
