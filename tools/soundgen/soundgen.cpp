// Placeholder until the sound generator lands.
int main() { return 0; }
