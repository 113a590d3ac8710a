// Linked with one level's whole library and only the libraries that level may use: it builds
// only when nothing in the level calls upward (see kelvora_level_library).
int main() {
  return 0;
}
