// The main window's block lists.
#include "app/TfrmParent.h"

void TfrmParent::loadBlockLists()
{
}

void TfrmParent::freeBlockList()
{
}
