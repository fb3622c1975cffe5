object Form1: TForm
  Left = -12
  Top = $7F
  Tag = 9223372036854775807
  Ratio = 1.5
  Price = 12.25c
  Stamp = 45000.5d
  Weight = 0.25s
  Exact = 3.1e10f
  Caption = 'it''s'#13#10'two' +
    ' parts'
  Wide = #1076#1110#1088
  Enabled = True
  Visible = False
  Link = nil
  Anchors = [akLeft, akTop]
  Strings.Strings = (
    'one'
    'two')
  Data = {
    0001FEFF}
  Items = <
    item
      Caption = 'a'
    end
    item [3]
      Caption = 'b'
    end>
  object Child: TLabel [2]
    Caption = 'x'
  end
  inherited Base: TEdit
  end
  inline Frame1: TFrame
  end
end
