// main.cpp: placeholder entry point until start-up lands (owned by the shell helper; replace whole).
int main() { return 0; }
