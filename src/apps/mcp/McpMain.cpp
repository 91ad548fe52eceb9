// Entry of CorvaneMCP, the stdio server that AI assistant clients start.

#include "mcp/server/McpServer.h"

int main (int, char**) { return corvane::mcp::runStdioLoop(); }
