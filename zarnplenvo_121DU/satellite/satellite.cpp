// A satellite resource library holds resources only; this keeps the linker content.
extern "C" int SatelliteResourceLibrary()
{
    return 0;
}
