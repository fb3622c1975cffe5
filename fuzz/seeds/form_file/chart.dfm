object Chart1: TDravon
  BackImage.Name = 'old.bmp'
  BackImage.FillMode = bfTile
  BackImage.IncldPath = True
end
