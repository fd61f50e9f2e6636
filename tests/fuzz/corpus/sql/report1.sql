SELECT
	 decl.declid
	,decl.f7_1
	,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7
	,decl.datedecl
	,( f2_name1 + ' ' + f2_name2 )  as f2_name1
	,( f8_name1 + ' ' + f8_name2 )  as f8_name
	,decl.f16_c3code
	,decl.f5
	,decl.f6
	,decl.f12
	FROM decl