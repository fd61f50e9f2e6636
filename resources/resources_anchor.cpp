// The embedded documents are attached to this library by qt_add_resources; this file only gives the
// library something to compile.
namespace orvel {
int resourcesAnchor() {
    return 0;
}
}  // namespace orvel
