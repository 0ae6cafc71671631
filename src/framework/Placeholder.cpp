// temporary until the map lands
