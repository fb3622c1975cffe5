﻿object A: TA
  Caption = 'é'
  object B: TB Top = 1 end
end
